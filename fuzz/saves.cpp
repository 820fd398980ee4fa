// Both save-file readers on arbitrary bytes: they must never crash, and what
// they accept must read back the same after it is written out again.
#include <cstdint>
#include <cstdlib>

#include "game/data/HighScores.h"
#include "game/data/PlayersFile.h"

namespace {

Kiln::Buffer ToBuffer(const uint8_t* data, size_t size) {
  Kiln::Buffer buffer;
  buffer.SetData(data, static_cast<int>(size));
  return buffer;
}

void CheckPlayers(const uint8_t* data, size_t size) {
  Kiln::Buffer bytes = ToBuffer(data, size);
  Kiln::PlayerRoster roster;
  if (Kiln::DecodePlayers(bytes, &roster) != Kiln::SaveResult::Ok) {
    if (!roster.mPlayers.empty()) std::abort();  // refused means nothing added
    return;
  }
  const Kiln::SaveWriter written = Kiln::EncodePlayers(roster);
  if (!written.Fits()) return;  // a string past what the writer stores
  Kiln::Buffer again = written.Data();
  Kiln::PlayerRoster reread;
  if (Kiln::DecodePlayers(again, &reread) != Kiln::SaveResult::Ok) std::abort();
  if (reread.mCurrentPlayer != roster.mCurrentPlayer || reread.mPlayers.size() != roster.mPlayers.size()) std::abort();
  for (size_t i = 0; i < roster.mPlayers.size(); ++i) {
    if (!(*reread.mPlayers[i] == *roster.mPlayers[i])) std::abort();
  }
  roster.PrepareCurrentForPlay();
}

void CheckHighScores(const uint8_t* data, size_t size) {
  Kiln::Buffer bytes = ToBuffer(data, size);
  Kiln::HighScoreTable table;
  table.Insert({"kept", 1, {}});
  const Kiln::HighScoreTable before = table;
  if (table.Decode(bytes) != Kiln::SaveResult::Ok) {
    if (!(table.mEntries == before.mEntries)) std::abort();  // refused means unchanged
    return;
  }
  if (table.mEntries.size() != static_cast<size_t>(Kiln::kHighScoreRows)) std::abort();
  const Kiln::SaveWriter written = table.Encode();
  if (!written.Fits()) return;
  const Kiln::Buffer& out = written.Data();
  // No bools, no slack: an accepted file is written back byte for byte.
  if (static_cast<size_t>(out.GetDataLen()) != size) std::abort();
  for (size_t i = 0; i < size; ++i) {
    if (out.GetData()[i] != data[i]) std::abort();
  }
  table.Insert({"new", 0, {}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPlayers(data, size);
  CheckHighScores(data, size);
  return 0;
}
