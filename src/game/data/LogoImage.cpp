/*
 * Loads one picture on construction and draws it at a position read afresh on every Draw, so the
 * owner may move it between frames.
 */
#include "game/data/LogoImage.h"

#include "app/ResourceManager.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

LogoImage::LogoImage(const std::string& fileName, ResourceHost& app)
    : mImage(app.LoadImageFile(fileName, true)), mApp(&app) {
  if (mImage) mImage->mD3DFlags |= kD3DFlagA8R8G8B8;
}

LogoImage::~LogoImage() = default;

void LogoImage::Draw(Graphics* g) const {
  if (!mImage) return;
  if (mCentered) {
    // The halves are whole numbers: a picture 101 wide at mX 200 starts at 150.
    g->DrawImage(mImage.get(), mX - mImage->GetWidth() / 2, mY - mImage->GetHeight() / 2);
  } else {
    g->DrawImage(mImage.get(), mX, mY);
  }
}

}  // namespace Kiln
