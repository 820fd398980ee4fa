#pragma once
// A picture of the loading or title screen that belongs to no resource group: read
// straight from its file, drawn with its top-left corner or its centre on a point.
#include <memory>
#include <string>

namespace Kiln {

class Graphics;
class MemoryImage;
class ResourceHost;

// The texture-format flag that asks the 3-D back end for 32-bit A8R8G8B8.
constexpr int kD3DFlagA8R8G8B8 = 8;

class LogoImage {
 public:
  // Loads the picture through the application (so that it becomes a display
  // image). A file that cannot be read leaves the logo without a picture, which
  // Draw skips.
  LogoImage(const std::string& fileName, ResourceHost& app);
  ~LogoImage();
  LogoImage(const LogoImage&) = delete;
  LogoImage& operator=(const LogoImage&) = delete;

  void Draw(Graphics* g) const;

  int mX = 0;
  int mY = 0;
  bool mCentered = false;
  std::unique_ptr<MemoryImage> mImage;
  ResourceHost* mApp;
};

}  // namespace Kiln
