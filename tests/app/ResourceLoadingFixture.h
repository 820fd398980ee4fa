#pragma once
// Resource loading tests: a fake platform and a fresh working folder (from
// ResourceTest), a manager over the test host, and writers of the real files a
// manifest names: PNG pictures, WAV sounds and font descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestHost.h"
#include "app/ResourceManager.h"
#include "files/ImageLib.h"
#include "support/ResourceFixture.h"
#include "support/SoundFixtures.h"

namespace restest {

class ResourceLoadingTest : public ResourceTest {
 protected:
  using ResourceManager = Kiln::ResourceManager;

  void WritePicture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
    ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits.reset(new uint32_t[pixels.size()]);
    std::copy(pixels.begin(), pixels.end(), picture.mBits.get());
    mDir.Write(name, "");  // makes the folders
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir.File(name), &picture));
  }
  void WriteFlat(const std::string& name, int width, int height, uint32_t color) {
    WritePicture(name, width, height, std::vector<uint32_t>(size_t(width) * height, color));
  }
  void WriteSound(const std::string& name) {
    const testsupport::Bytes wav = testsupport::Wav(1, 22050, 16, testsupport::SinePcm16(22050, 1, 200, 440));
    mDir.Write(name, std::string(wav.begin(), wav.end()));
  }
  // A descriptor of one layer over a 2 x 2 picture of its own.
  void WriteFont(const std::string& name, const std::string& picture) {
    WriteFlat(picture, 2, 2, 0xFFFFFFFF);
    mDir.Write(name,
               "CreateLayer Main;\n"
               "LayerSetImage Main '" +
                   picture.substr(picture.find_last_of('/') + 1) +
                   "';\n"
                   "LayerSetImageMap Main ('A') ((0, 0, 2, 2));\n"
                   "LayerSetCharWidths Main ('A') (3);\n"
                   "LayerRequireTags Main ('bold');\n");
  }
  void WriteManifest(const std::string& body) {
    mDir.Write("properties/resources.xml", "<ResourceManifest>\n" + body + "\n</ResourceManifest>\n");
  }
  bool ParseManifest() { return mManager.ParseResourcesFile("properties\\resources.xml"); }

  ResourceManager::ImageRes* Image(const std::string& id) {
    auto it = mManager.mImageMap.find(id);
    return it == mManager.mImageMap.end() ? nullptr : static_cast<ResourceManager::ImageRes*>(it->second);
  }

  TestResourceHost mHost;
  ResourceManager mManager{&mHost};
};

}  // namespace restest
