// The generator's frame around the three content areas: the files all areas
// share (manifest, language table), the pack, the contact sheet, and the check
// of the finished set with the game's own readers.
#pragma once

#include <string>
#include <vector>

#include "Datagen.h"

namespace datagen {

inline const char* kManifestFile = "properties/resources.xml";
inline const char* kLanguageFile = "properties/lng.xml";
inline const char* kPackFile = "main.pak";
inline const char* kContactFolder = "contact";
// The desktop's icon theme, beside the pack (installed, never packed), and the
// name the desktop entry knows the icon by.
inline const char* kIconFolder = "icons";
inline const char* kIconName = "com.quillmoor.emberdish2";

// The icon for the window, into the data set.
void QueueWindowIcon(Output& out);
// The icon at every size of the hicolor theme: folder/hicolor/NxN/apps/name.png.
void WriteIconTheme(const std::filesystem::path& folder, const std::string& name);

// Writes the manifest of every area's entries; an id given twice is an error.
void WriteManifest(Output& out, const std::vector<ManifestEntry>& entries);
// Writes the language table: numbers 0..249 first (a placeholder where no area
// gives one), then the markers.
void WriteLanguageTable(Output& out, const std::vector<LanguageText>& texts);

// The ids the game binds (group, kind, id) that no area's entries give, one
// problem each.
std::vector<std::string> MissingManifestIds(const std::vector<ManifestEntry>& entries);

// Contact sheets of every picture below the data folder (before packing).
void WriteContactSheets(Output& out, const std::string& folder);

// Moves every file below the data folder except the contact sheets into the
// pack, with a fixed file time, and deletes the loose copies. Returns the
// packed names.
std::vector<std::string> PackDataSet(const Output& out);

// Loads the packed set with the game's readers from the data folder; returns
// the problems found, each naming its file (and line where the reader gives it).
std::vector<std::string> ValidateDataSet(const std::string& folder, const std::vector<std::string>& packed);

}  // namespace datagen
