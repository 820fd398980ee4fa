/*
 * Adds, selects, renames and deletes player profiles, keeping the roster, the save files on disk
 * and the trophy scene in step. Each action checks its input first and returns a refusal before
 * changing anything. Adding a profile, or deleting the current one, ends in SelectProfile, which
 * resets what belongs to the previous player. Each successful action finishes by saving the
 * roster.
 */
#include "game/screens/ProfileActions.h"

#include <algorithm>

#include "base/Buffer.h"
#include "game/comics/Comics.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/MapWnd.h"

namespace Kiln {

namespace {

bool ValidIndex(const GameApp& app, int index) {
  return index >= 0 && index < static_cast<int>(app.mRoster.mPlayers.size());
}

// The trophy room shows the current profile's trophies: its scene is rebuilt
// and the trophy scripts applied afresh, and the counters of trophies in
// progress start from nothing.
void ResetTrophyState(GameApp& app) {
  app.mComics = std::make_unique<Comics>(&app);
  app.mComics->LoadScript("levels\\Cup\\Cup_All.xml");
  // The applied marks are cleared before ApplyCupScripts runs, because the new scene has had none
  // of the scripts applied yet.
  app.mCupScriptApplied.fill(0);
  app.ApplyCupScripts();
  if (LevelState* level = app.Level()) {
    level->mTrophyCounters.fill(0);
    level->mServedCount = 0;
    level->mInlayCoins = 0;
    level->mInlayStageOver = false;
  }
}

// Copies the file to its new name and erases the old one only once the copy is
// written, so a failed write loses nothing.
void MoveSaveFile(GameApp& app, const std::string& from, const std::string& to) {
  if (!app.FileExists(from)) return;
  Buffer bytes;
  if (!app.ReadBufferFromFile(from, &bytes)) return;
  if (!app.WriteBufferToFile(to, bytes)) return;
  app.EraseFile(from);
}

}  // namespace

// Replaces slashes, control characters and double dots, so a name cannot form a path: "a/b..c"
// becomes "a_b__c". A single dot stays.
std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    // Where char is signed, bytes above 127 would be negative and count as below 32; the cast
    // keeps accented and other non-ASCII letters intact.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 32 || byte == 127) c = '_';
  }
  for (size_t at = safe.find(".."); at != std::string::npos; at = safe.find("..", at)) safe.replace(at, 2, "__");
  return safe;
}

// The slot follows the name directly: "Ann" in slot 1 gives "saves/Ann1.sav" after the folder,
// which must bring its own trailing separator.
std::string ProfileSaveFile(const std::string& folder, const std::string& name, int slot) {
  return folder + "saves/" + SafeFileName(name) + std::to_string(slot) + ".sav";
}

// The new profile becomes the current one at once, taken as the last entry of the roster.
ProfileRefusal AddProfile(GameApp& app, const std::string& name) {
  if (name.empty()) return ProfileRefusal::EmptyName;
  if (static_cast<int>(app.mRoster.mPlayers.size()) >= kMaxProfiles) return ProfileRefusal::TooManyProfiles;
  if (app.PlayerNameExists(name)) return ProfileRefusal::NameExists;
  app.mRoster.Add(name);
  return SelectProfile(app, static_cast<int>(app.mRoster.mPlayers.size()) - 1);
}

ProfileRefusal SelectProfile(GameApp& app, int index) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  if (app.mMapWnd != nullptr) {
    for (MenuBookEntry& entry : app.mMapWnd->mMenuBook) entry.mOwned = false;
  }
  // The index must be set before the calls below, which work on the current player.
  app.mRoster.mCurrentPlayer = index;
  app.mRoster.PrepareCurrentForPlay();
  ResetTrophyState(app);
  app.SavePlayers();
  return ProfileRefusal::None;
}

ProfileRefusal RenameProfile(GameApp& app, int index, const std::string& newName) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  if (newName.empty()) return ProfileRefusal::EmptyName;
  if (app.PlayerNameExists(newName)) return ProfileRefusal::NameExists;
  PlayerProfile& player = *app.mRoster.mPlayers[static_cast<size_t>(index)];
  // Files move while player.mName still holds the old name, as the source path is built from it. A
  // slot without a file is skipped.
  for (int slot = 1; slot <= kNumProfileSaveSlots; ++slot) {
    MoveSaveFile(app, ProfileSaveFile(app.mSaveFolder, player.mName, slot),
                 ProfileSaveFile(app.mSaveFolder, newName, slot));
  }
  player.mName = newName;
  app.SavePlayers();
  return ProfileRefusal::None;
}

ProfileRefusal DeleteProfile(GameApp& app, int index) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  auto& players = app.mRoster.mPlayers;
  // One profile must remain, so the roster is never emptied and the index passed to SelectProfile
  // below stays valid.
  if (players.size() <= 1) return ProfileRefusal::LastProfile;
  for (int slot = 1; slot <= kNumProfileSaveSlots; ++slot) {
    const std::string file = ProfileSaveFile(app.mSaveFolder, players[static_cast<size_t>(index)]->mName, slot);
    if (app.FileExists(file)) app.EraseFile(file);
  }
  players.erase(players.begin() + index);
  int& current = app.mRoster.mCurrentPlayer;
  // Deleting the last of three while it is current gives min(2, 1) = 1, the new last entry.
  // SelectProfile also saves the roster.
  if (current == index) {
    // The deleted profile was playing: the one now in its place takes over.
    return SelectProfile(app, std::min(index, static_cast<int>(players.size()) - 1));
  }
  // Entries after the erased one moved down by one: with 2 current and 0 deleted, the same player
  // is now at 1.
  if (current > index) --current;
  app.SavePlayers();
  return ProfileRefusal::None;
}

}  // namespace Kiln
