/*
 * Turns the whole roster into bytes and back through one set of templates, in which the order of
 * the calls is the file layout. Saving encodes the profiles into a SaveWriter and hands it to
 * WriteSaveFile; loading has LoadSaveFile pass the bytes to DecodePlayers, then prepares the
 * current profile for play. No profile count is stored: profiles follow the format number and the
 * current index until the bytes end.
 */
#include "game/data/PlayersFile.h"

#include <type_traits>

#include "app/KilnAppBase.h"

namespace Kiln {

namespace {

// One description of the layout serves both directions: Io is a SaveReader
// (with mutable records) or a SaveWriter (with const ones).
template <typename Io, typename Pairs>
void TransferPairs(Io& io, Pairs& pairs) {
  // No count is stored, as the arrays have a fixed length: five pairs take 40 bytes.
  for (auto& pair : pairs) {
    io.Int32(pair.first);
    io.Int32(pair.second);
  }
}

// Money, scores and goals: a game holds them within kMaxMoney, so a file
// holding one past it is damage.
template <typename Io, typename Value>
void TransferMoney(Io& io, Value& value) {
  io.Int32Within(value, kMaxMoney);
}

// Upgrade slots 0 and 1 come before the decor and 2 to 4 after it; moving a line would misread
// files already saved under the same format number.
template <typename Io, typename Record>
void TransferLevel(Io& io, Record& record) {
  TransferMoney(io, record.mMoney);
  TransferMoney(io, record.mScore);
  io.Int32(record.mRestaurant);
  io.Strings(record.mOwnedDishes);
  io.Int32(record.mReserved);
  io.Int32(record.mCarriedCharge);
  io.Int32(record.mOwnedDishCount);
  io.Int32(record.mUpgradeLevels[0]);
  io.Int32(record.mUpgradeLevels[1]);
  io.Int32(record.mDecor1);
  io.Int32(record.mDecor2);
  io.Int32(record.mUpgradeLevels[2]);
  io.Int32(record.mUpgradeLevels[3]);
  io.Int32(record.mUpgradeLevels[4]);
  TransferPairs(io, record.mTablePairs);
  io.Int32(record.mUpgradeLevel5);
  TransferMoney(io, record.mGoal);
  TransferMoney(io, record.mExpertGoal);
  TransferMoney(io, record.mEndMoney);
}

// Results are not checked call by call: a SaveReader that has failed keeps its first reason and
// reads nothing more, and DecodePlayers checks after each profile.
template <typename Io, typename Profile>
void TransferProfile(Io& io, Profile& profile) {
  io.String(profile.mName);
  io.Int32(profile.mLevel);
  io.Int32(profile.mRestaurant);
  io.Int32(profile.mReserved);
  TransferMoney(io, profile.mMoney);
  for (auto& record : profile.mLevels) TransferLevel(io, record);
  TransferPairs(io, profile.mTablePairs);
  io.Int32(profile.mDecor1);
  io.Int32(profile.mDecor2);
  io.Bool(profile.mNewGameFlag);
  io.Bool(profile.mHintsDisabled);
  io.Int32s(profile.mReservedFlags);
  io.Strings(profile.mOwnedDishes);
  // Compiled for reading only: the writer gets a const profile, and this count is not in the file.
  if constexpr (!std::is_const_v<Profile>) {
    profile.mOwnedDishCount = static_cast<int>(profile.mOwnedDishes.size());
  }
  io.Int32s(profile.mUpgradeLevels);
  io.Int32(profile.mCarriedCharge);
  io.Int32s(profile.mExpertLevels);
  TransferMoney(io, profile.mLastLevelScore);
  io.Int32s(profile.mHintShown);
  io.Int32s(profile.mTrophies);
}

}  // namespace

SaveWriter EncodePlayers(const PlayerRoster& roster) {
  SaveWriter writer;
  writer.Int32(kPlayersFormat);
  writer.Int32(roster.Current() != nullptr ? roster.mCurrentPlayer : -1);
  for (const auto& profile : roster.mPlayers) TransferProfile(writer, std::as_const(*profile));
  return writer;
}

SaveResult DecodePlayers(Buffer& bytes, PlayerRoster* roster) {
  SaveReader reader(bytes);
  int format = 0;
  int current = -1;
  if (reader.Int32(format) && format != kPlayersFormat) reader.Fail(SaveResult::WrongFormat);
  reader.Int32(current);
  // Profiles collect here first, so a file that fails half way leaves the roster untouched.
  std::vector<std::unique_ptr<PlayerProfile>> loaded;
  while (!reader.Failed() && !reader.AtEnd()) {
    loaded.push_back(std::make_unique<PlayerProfile>());
    TransferProfile(reader, *loaded.back());
  }
  if (reader.Failed()) return reader.Result();
  // An index naming no profile (every player deleted, or damage) means none.
  const int first = static_cast<int>(roster->mPlayers.size());
  // The file's index counts from its own first profile: with two already in the roster, 1 becomes
  // 3.
  roster->mCurrentPlayer = current >= 0 && current < static_cast<int>(loaded.size()) ? first + current : -1;
  for (auto& profile : loaded) roster->mPlayers.push_back(std::move(profile));
  return SaveResult::Ok;
}

SaveResult LoadPlayers(KilnAppBase& app, const std::string& saveFolder, PlayerRoster* roster) {
  const SaveResult result = LoadSaveFile(app, SaveFilePath(saveFolder, kPlayersFileName),
                                         [roster](Buffer& bytes) { return DecodePlayers(bytes, roster); });
  if (result != SaveResult::Ok) {
    roster->mCurrentPlayer = -1;
    return result;
  }
  // The economy read from the profile itself gives way to that of a level record.
  roster->PrepareCurrentForPlay();
  return result;
}

SaveResult SavePlayers(KilnAppBase& app, const std::string& saveFolder, const PlayerRoster& roster) {
  return WriteSaveFile(app, SaveFilePath(saveFolder, kPlayersFileName), EncodePlayers(roster));
}

}  // namespace Kiln
