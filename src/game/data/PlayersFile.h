#pragma once
// "players.dat": every player profile of the machine and the index of the one
// playing, in one little-endian file with no header beyond a format number.
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/SaveData.h"

namespace Kiln {

class KilnAppBase;

inline constexpr const char* kPlayersFileName = "players.dat";
constexpr int kPlayersFormat = 1129;

// The whole file for the roster. Each profile's dish count is its list's size now.
SaveWriter EncodePlayers(const PlayerRoster& roster);
// Reads a whole file into the roster, appending its profiles and setting the
// current index (-1 when the file names no loaded profile). Money, scores and
// goals past kMaxMoney are damage (Corrupt). All or nothing: a refused file
// leaves the roster as it was.
SaveResult DecodePlayers(Buffer& bytes, PlayerRoster* roster);

// Loads the save folder's file, then readies the current profile for play (its
// level is the first unfinished one, its economy that of the level before).
// Without a usable file no profile is added and the current index is -1; a file
// that is there but refused is kept, and copied aside, never deleted.
SaveResult LoadPlayers(KilnAppBase& app, const std::string& saveFolder, PlayerRoster* roster);
// Replaces the file; a failed save keeps the old one.
SaveResult SavePlayers(KilnAppBase& app, const std::string& saveFolder, const PlayerRoster& roster);

}  // namespace Kiln
