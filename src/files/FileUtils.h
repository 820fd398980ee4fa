#pragma once
// File and system helpers that go through the current platform: the system's
// version facts, the application-data folder and whole-folder operations.
#include <cstdint>
#include <cstdio>
#include <string>

namespace Kiln {

// --- System version -------------------------------------------------------------

// Both answers are asked of the desktop once and kept; without a platform they
// are false and asked again next time.
bool IsWindows9x();
bool IsVistaOrLater();

// --- Application-data folder ----------------------------------------------------

// Empty by default, so that paths built on it stay relative to the working folder;
// when set it always ends in a separator. Written once during start-up.
extern std::string gAppDataFolder;
std::string GetAppDataFolder();
// Only on systems that have the folder (IsVistaOrLater); otherwise does nothing.
void SetAppDataFolder(const std::string& folder);

// --- Cache folder ---------------------------------------------------------------

// Where decoded sounds are kept, ending in a separator. Until one is set it is
// "cached" in the application-data folder. Written once during start-up.
extern std::string gCacheFolder;
std::string GetCacheFolder();
void SetCacheFolder(const std::string& folder);

// --- Files ------------------------------------------------------------------------

// Every file the framework opens on the disk is opened here, so that the platform
// resolves its path (separators, letter case, the user's folders) and makes its
// checks. Before a platform is current and after it has gone nothing is opened:
// null with errno ENODEV, and a line on the debug output. Null also when the
// file cannot be opened.
std::FILE* OpenDiskFile(const std::string& fileName, const char* mode);
// The same for replacing and removing a file; true on success, false (errno
// ENODEV) without a platform.
bool RenameDiskFile(const std::string& from, const std::string& to);
bool DeleteDiskFile(const std::string& fileName);

// Lets every user of the machine rewrite the file. Files here are the user's own,
// so there is nothing to change: true when the file or folder exists.
bool AllowEveryoneAccess(const std::string& fileName);
// Deletes a folder and everything in it; true only when all of it went. A path
// shorter than two characters is refused.
bool DeleteTree(const std::string& dir);
// Makes every folder along the path; folders that exist already are fine.
void MakeDirectories(const std::string& path);
// Last-write time of the first file matching the path (wildcards allowed), in
// seconds since 1970-01-01 UTC; 0 when nothing matches.
int64_t GetFileWriteTime(const std::string& path);
// The working folder as the system names it; empty without a platform.
std::string GetWorkingFolder();

}  // namespace Kiln
