// A headless platform made current while the generator reads what it has written
// back through the game's own readers: the file layer works only through a
// current platform, and names are taken relative to the data folder, as the
// game takes them. The platform that was current before is current again after.
#pragma once

#include <string>

#include "platform/headless/FakePlatform.h"

namespace datagen {

class DataFolderPlatform {
 public:
  explicit DataFolderPlatform(const std::string& folder)
      : mPrevious(platform::HasCurrent() ? &platform::Current() : nullptr) {
    platform::SetCurrent(&mPlatform);
    mOldDir = mPlatform.files->CurrentDir();
    mPlatform.files->ChangeDir(folder);
  }
  ~DataFolderPlatform() {
    mPlatform.files->ChangeDir(mOldDir);
    platform::SetCurrent(mPrevious);
  }
  DataFolderPlatform(const DataFolderPlatform&) = delete;
  DataFolderPlatform& operator=(const DataFolderPlatform&) = delete;

 private:
  platform::FakePlatform mPlatform;
  platform::Platform* mPrevious;
  std::string mOldDir;
};

}  // namespace datagen
