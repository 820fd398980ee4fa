/*
 * Changes the player list and keeps three things in step: the roster, the index of the current
 * player and the save files named after each player. Adding a profile, or deleting the current
 * one, ends in SelectProfile, which also does the saving; the other paths save for themselves. The
 * checks come first, so a refusal changes nothing.
 */
#include "game/screens/windows/ProfileActions.h"

#include <algorithm>

#include "base/Buffer.h"
#include "game/level/LevelDoor.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/map/MapWnd.h"

namespace Kiln {

namespace {

bool ValidIndex(ScreenHost& app, int index) {
  return index >= 0 && index < static_cast<int>(app.Roster().mPlayers.size());
}

// The trophy room shows the current profile's trophies: its scene is rebuilt
// and the trophy scripts applied afresh, and the counters of trophies in
// progress start from nothing.
void ResetTrophyState(ScreenHost& app) {
  app.ResetTrophyScene();
  if (LevelDoor* level = app.Door()) level->ResetTrophyProgress();
}

// Copies the file to its new name and erases the old one only once the copy is
// written, so a failed write loses nothing.
void MoveSaveFile(SaveFiles& files, const std::string& from, const std::string& to) {
  // A slot without a file is no failure: there is nothing to move.
  if (!files.SaveFileExists(from)) return;
  Buffer bytes;
  if (!files.ReadSaveFile(from, &bytes)) return;
  if (!files.WriteSaveFile(to, bytes)) return;
  files.EraseSaveFile(from);
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    // Taken unsigned, since a byte above 127 may be negative as a char and would then count as a
    // control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 32 || byte == 127) c = '_';
  }
  // A single dot may stay: "a...b" becomes "a__.b".
  for (size_t at = safe.find(".."); at != std::string::npos; at = safe.find("..", at)) safe.replace(at, 2, "__");
  return safe;
}

std::string ProfileSaveFile(const std::string& folder, const std::string& name, int slot) {
  return folder + "saves/" + SafeFileName(name) + std::to_string(slot) + ".sav";
}

ProfileRefusal AddProfile(ScreenHost& app, MapWnd* map, const std::string& name) {
  if (name.empty()) return ProfileRefusal::EmptyName;
  if (static_cast<int>(app.Roster().mPlayers.size()) >= kMaxProfiles) return ProfileRefusal::TooManyProfiles;
  if (app.PlayerNameExists(name)) return ProfileRefusal::NameExists;
  app.Roster().Add(name);
  return SelectProfile(app, map, static_cast<int>(app.Roster().mPlayers.size()) - 1);
}

ProfileRefusal SelectProfile(ScreenHost& app, MapWnd* map, int index) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  if (map != nullptr) {
    map->DisownDishes();
  }
  app.Roster().mCurrentPlayer = index;
  // Comes after the index is set, since it works on the current player.
  app.Roster().PrepareCurrentForPlay();
  ResetTrophyState(app);
  app.SavePlayers();
  return ProfileRefusal::None;
}

ProfileRefusal RenameProfile(ScreenHost& app, int index, const std::string& newName) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  if (newName.empty()) return ProfileRefusal::EmptyName;
  if (app.PlayerNameExists(newName)) return ProfileRefusal::NameExists;
  PlayerProfile& player = *app.Roster().mPlayers[static_cast<size_t>(index)];
  // The old file names are built from mName, so the files move before it changes.
  for (int slot = 1; slot <= kNumProfileSaveSlots; ++slot) {
    MoveSaveFile(app.Files(), ProfileSaveFile(app.SaveFolder(), player.mName, slot),
                 ProfileSaveFile(app.SaveFolder(), newName, slot));
  }
  player.mName = newName;
  app.SavePlayers();
  return ProfileRefusal::None;
}

ProfileRefusal DeleteProfile(ScreenHost& app, MapWnd* map, int index) {
  if (!ValidIndex(app, index)) return ProfileRefusal::NoSuchProfile;
  auto& players = app.Roster().mPlayers;
  // One profile must remain, so that the current index has something to point at.
  if (players.size() <= 1) return ProfileRefusal::LastProfile;
  // The files go before the entry, whose name is needed to find them.
  for (int slot = 1; slot <= kNumProfileSaveSlots; ++slot) {
    const std::string file = ProfileSaveFile(app.SaveFolder(), players[static_cast<size_t>(index)]->mName, slot);
    if (app.Files().SaveFileExists(file)) app.Files().EraseSaveFile(file);
  }
  players.erase(players.begin() + index);
  int& current = app.Roster().mCurrentPlayer;
  if (current == index) {
    // The deleted profile was playing: the one now in its place takes over.
    return SelectProfile(app, map, std::min(index, static_cast<int>(players.size()) - 1));
  }
  // Entries after the deleted one moved down by one: deleting 1 while 3 is current makes it 2, the
  // same player.
  if (current > index) --current;
  app.SavePlayers();
  return ProfileRefusal::None;
}

}  // namespace Kiln
