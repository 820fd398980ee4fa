#pragma once
// What the player list does to the profiles, apart from its window: add,
// select, rename and delete, each keeping "players.dat" and the per-player save
// files in step. Every action checks its index and leaves everything as it was
// when it refuses.
// Screens of other folders it reaches: map/MapWnd.h (its menu book).
#include <string>

namespace Kiln {

class MapWnd;
class ScreenHost;

enum class ProfileRefusal {
  None,
  NoSuchProfile,
  NameExists,
  TooManyProfiles,
  LastProfile,
  EmptyName,
};

constexpr int kMaxProfiles = 12;
constexpr int kNumProfileSaveSlots = 2;

// The name as it may stand in a file name: separators, control characters and
// parent-folder steps become '_'. Names that are already safe come back unchanged.
std::string SafeFileName(const std::string& name);
// folder + "saves/" + safe name + slot (1 or 2) + ".sav". The folder is the
// user's save folder, so the files live with "players.dat" and never beside the
// program's data.
std::string ProfileSaveFile(const std::string& folder, const std::string& name, int slot);

// Appends the profile and makes it the current one.
ProfileRefusal AddProfile(ScreenHost& app, MapWnd* map, const std::string& name);
// Makes the profile current: its progress, trophy-room scene and trophy counters;
// the map's menu book (when there is a map) is read again for it.
ProfileRefusal SelectProfile(ScreenHost& app, MapWnd* map, int index);
// Moves the per-player files to the new name (each old file is erased only once
// its copy is written) and renames the profile.
ProfileRefusal RenameProfile(ScreenHost& app, int index, const std::string& newName);
// Erases the per-player files and the profile. When it was the current one, the
// profile now at its place (or the last) becomes current.
ProfileRefusal DeleteProfile(ScreenHost& app, MapWnd* map, int index);

}  // namespace Kiln
