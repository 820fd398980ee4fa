#pragma once
// Sound and music files as the platform's readers want them: byte sources over
// the file layer, so that a file in the resource pack is found before the disk.
#include <string>

#include "platform/SoundFiles.h"

namespace Kiln {

// An empty source (false) when neither the pack nor the disk holds the file.
platform::ByteSource OpenSoundFile(const std::string& fileName);

}  // namespace Kiln
