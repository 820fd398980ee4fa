/*
 * Turns debug keys into actions and draws the small status texts in the screen corner. KeyDown
 * switches the overlay itself, but sends reloads, screenshots and image dumps through the host,
 * whose entry points a game may replace. For each frame UpdateOverlays renders changed text into
 * images the object owns, and DrawOverlays later copies them onto the screen image, so it draws
 * nothing until a corner image has been made. The statistics and the dump both walk the host's
 * registered images and ask it for each one's texture use. Work that takes wall time, such as
 * writing a screenshot, is followed by clearing the update backlog.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeveloperAids.h"
#include "app/InputQueue.h"
#include "app/MessageBoxKinds.h"
#include "app/PerfTimer.h"
#include "app/TunedValues.h"
#include "base/Common.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"

namespace Kiln {

namespace {

// The pixels of a 32-bit image as a picture for the image writers.
std::unique_ptr<ImageLib::Image> PictureOf(int width, int height, const uint32_t* bits) {
  // The raw pointer from NewImage is owned from here on. The result is null when NewImage gives
  // null; with null bits the picture comes back without any pixels copied into it, so callers that
  // need content must check their bits first.
  std::unique_ptr<ImageLib::Image> picture(ImageLib::NewImage(width, height));
  if (picture && bits != nullptr) {
    // Widening before the multiplication keeps the pixel count from overflowing an int for large
    // images.
    std::copy(bits, bits + static_cast<size_t>(width) * height, picture->GetBits());
  }
  return picture;
}

// The memory one image holds, part by part.
struct ImageMemory {
  // Not owned; it stays null in the sum that DumpImages builds.
  MemoryImage* mImage = nullptr;
  int64_t mBits = 0, mPalette = 0, mSurface = 0, mTexture = 0;
  int mTextureFormat = 0;
  int64_t mNativeAlpha = 0, mRLAlpha = 0, mRLAdditive = 0;

  int64_t Total() const { return mBits + mPalette + mSurface + mTexture + mNativeAlpha + mRLAlpha + mRLAdditive; }
  // Adds the byte counts only: mImage and mTextureFormat belong to a single image and mean nothing
  // in a sum.
  ImageMemory& operator+=(const ImageMemory& o) {
    mBits += o.mBits, mPalette += o.mPalette, mSurface += o.mSurface, mTexture += o.mTexture;
    mNativeAlpha += o.mNativeAlpha, mRLAlpha += o.mRLAlpha, mRLAdditive += o.mRLAdditive;
    return *this;
  }
};

// The codes are those of TextureUsage::mFormat. An unknown code gives an empty name, so the dump
// still shows the byte count beside it.
const char* TextureFormatName(int format) {
  switch (format) {
    case 1: return "A8R8G8B8";
    case 2: return "A4R4G4B4";
    case 4: return "R5G6B5";
    case 8: return "Palette8";
    default: return "";
  }
}

// An empty cell gets a non-breaking space, because browsers may otherwise leave out its border.
// The text goes in as it is, which lets callers pass markup such as line breaks.
std::string Cell(const std::string& text) { return "<TD>" + (text.empty() ? std::string("&nbsp;") : text) + "</TD>"; }

// A count of zero leaves the cell blank, label included, so that a row shows just the forms an
// image really holds.
std::string PartCell(const char* label, int64_t count) {
  return Cell(count != 0 ? std::string(label) + "<BR>" + FormatThousands(count) : std::string());
}

}  // namespace

// ---- debug keys ----------------------------------------------------------------------------------

DeveloperAids::~DeveloperAids() = default;

// Returning true keeps the key from the widgets. The R, F3 and F2 cases return false even after
// acting, so the widgets see those keys as well.
bool DeveloperAids::KeyDown(int key) {
  const bool shift = mHost.KeyHeld(VK_SHIFT), ctrl = mHost.KeyHeld(VK_CONTROL), alt = mHost.KeyHeld(VK_MENU);
  switch (key) {
    case 'R':
      if (alt) {
        if (mHost.ReloadTunedValues()) {
          mHost.PlayDebugClick();
        } else {
          // The box swallowed the key releases: nothing is held any more.
          mHost.ClearKeysDown();
        }
      }
      return false;
    case VK_F3:
      if (shift) {
        // Shift+F3 goes round the modes 0, 1, 0 and always leaves the overlay showing; plain F3
        // only shows or hides it.
        mOverlayMode = mOverlayMode >= 1 ? 0 : mOverlayMode + 1;
        mShowOverlay = true;
      } else {
        mShowOverlay = !mShowOverlay;
      }
      mHost.MarkAllDirty();
      // Counting starts anew, so the time the overlay was hidden does not enter the first rate
      // shown.
      if (mShowOverlay) mFrameRate.Restart(mPlatform.clock->NowMs());
      return false;
    case VK_F8:
      if (shift) {
        mHost.Toggle3DAcceleration();
        // The text is built after the toggle and asks the host again, so it reports the mode
        // actually in force.
        mHost.ShowMessageBox(StrFormat("3D-Mode: %s", mHost.Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", MB_OK);
      } else {
        mHost.ShowMessageBox(VideoStatsText(), "Video Stats", MB_OK);
      }
      return true;
    case VK_F10:
      // Ctrl is tested before Shift, so Ctrl+Shift+F10 toggles slow motion.
      if (ctrl) {
        mHost.ToggleSlowMotion();
      } else if (shift) {
        mHost.SetStepMode(0);
        // Without this the loop could try to catch up on the time that passed while stepping.
        mHost.ClearUpdateBacklog();
      } else {
        mHost.SetStepMode(1);
      }
      return true;
    case VK_F11:
      if (shift) {
        mHost.DumpImages();
      } else {
        mHost.TakeScreenshot();
      }
      return true;
    case VK_F2:
      // One key both starts and stops. The backlog is cleared before profiling starts, so that
      // catch-up updates do not colour the measurement, and again after the report box, which may
      // have stayed open for long.
      if (!IsProfiling()) {
        mHost.ClearUpdateBacklog();
        StartProfiling();
      } else {
        StopProfiling();
        mHost.ShowMessageBox(GetProfileReport(), "Perf Results", MB_OK);
        mHost.ClearUpdateBacklog();
      }
      return false;
    default: return false;
  }
}

// ---- live-tuned values --------------------------------------------------------------------------

bool DeveloperAids::ReloadTunedValues() {
  if (!mPlatform.files) return false;
  const std::string program = mPlatform.desktop ? mPlatform.desktop->Process().exePath : std::string();
  const std::optional<platform::FileTime> programTime = mPlatform.files->LastWrite(program);
  // Where the program file's time cannot be read, the reload is given 0 in its place.
  const TuningOutcome outcome = mHost.Tuned().Reload(*mPlatform.files, programTime ? programTime->windowsTicks : 0);
  if (!outcome.mMessage.empty()) {
    mHost.ShowMessageBox(outcome.mMessage, outcome.mCaption,
                         MB_OK | (outcome.mIsError ? MB_ICONERROR : MB_ICONWARNING));
  }
  // The result says whether a value source changed, not whether a box was shown; KeyDown picks
  // between the click and clearing the held keys by it.
  return outcome.mChanged;
}

// ---- overlays -------------------------------------------------------------------------------------

void DeveloperAids::DrawOverlayText(std::unique_ptr<DDImage>& image, int fontIndex, const std::string& text) {
  // Held by reference, so the font made on first use stays in mFonts for later calls.
  std::unique_ptr<SysFont>& font = mFonts[fontIndex];
  if (!font) font = std::make_unique<SysFont>("Tahoma", 8);
  if (!image) {
    image = std::make_unique<DDImage>(mHost.Display());
    // The size is fixed when the image is made: 50 pixels wide and the font height plus 4. Later
    // texts are drawn into the same image, so a longer one is cut off at its edge.
    image->Create(50, font->GetHeight() + 4);
    image->mIsVolatile = true;
    image->SetImageMode(false, false);
    image->PurgeBits();
  }
  Graphics g(image.get());
  // The old text is painted over first, since the image is reused from call to call.
  g.SetColor(Color(0, 0, 0));
  g.FillRect(0, 0, image->mWidth, image->mHeight);
  g.SetColor(Color(255, 255, 255));
  g.SetFont(font.get());
  // The vertical position is the baseline, so the ascent puts the top of the letters at the
  // image's upper edge.
  g.DrawString(text, 2, font->GetAscent());
  // Marks the pixels as changed, so that a copy made from the earlier ones can be told to be out
  // of date.
  ++image->mBitsChangedCount;
}

void DeveloperAids::UpdateOverlays() {
  if (!mShowOverlay || mHost.Display() == nullptr) return;
  const uint32_t now = mPlatform.clock->NowMs();
  if (mOverlayMode == 0) {
    // The text is redrawn only when the meter has a new rate; in between, the last image stays.
    // Mode 1 has no such gate and redraws at every call.
    if (mFrameRate.Frame(now)) {
      mCornerText = StrFormat("FPS: %d", mFrameRate.Rate());
      DrawOverlayText(mCorner, 0, mCornerText);
    }
  } else {
    int x = 0, y = 0;
    mHost.MousePosition(&x, &y);
    mCornerText = StrFormat("%d,%d", x, y);
    // Both modes draw into mCorner, each with its own font slot.
    DrawOverlayText(mCorner, 1, mCornerText);
  }

  if (!mHost.PlayingDemo()) return;
  // The interval shrinks as the replay speeds up: at a multiplier of 2 the time is redrawn after
  // 500 ms instead of 1000. The first call draws at once, as no time is stored yet. The unsigned
  // difference stays right when the millisecond clock wraps.
  if (mLastDemoTimeDraw && static_cast<double>(now - *mLastDemoTimeDraw) < 1000 / mHost.UpdateMultiplier()) return;
  mLastDemoTimeDraw = now;
  const int seconds = mHost.DemoMillisecondsLeft() / 1000;
  // For example, 3,725,000 ms left are 3725 seconds, shown as 01:02:05.
  mDemoTimeText = StrFormat("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  DrawOverlayText(mDemoTime, 2, mDemoTimeText);
}

bool DeveloperAids::DrawOverlays() {
  Image* screen = mHost.ScreenImage();
  if (!mShowOverlay || screen == nullptr || !mCorner) return false;
  Graphics g(screen);
  const int width = mHost.ScreenWidth(), height = mHost.ScreenHeight();
  g.DrawImage(mCorner.get(), width - mCorner->mWidth - 10, height - mCorner->mHeight - 10);
  if (mHost.PlayingDemo() && mDemoTime) {
    // Sits above the corner image with a gap of 5 pixels: the corner image begins its height plus
    // 10 above the bottom edge, and this one ends its height plus 15 above it.
    g.DrawImage(mDemoTime.get(), width - mDemoTime->mWidth - 10, height - mCorner->mHeight - mDemoTime->mHeight - 15);
  }
  return true;
}

// The images and fonts are made again by the next DrawOverlayText, so this may be called while the
// overlay is switched on.
void DeveloperAids::ReleaseImages() {
  mCorner.reset();
  mDemoTime.reset();
  mFonts = {};
}

// ---- video statistics -----------------------------------------------------------------------------

std::string DeveloperAids::VideoStatsText() {
  uint64_t total = 0, free = 0;
  DDInterface* display = mHost.Display();
  if (display != nullptr && display->HasDirectDraw() && display->Device() != nullptr &&
      display->Device()->VideoMemory(&total, &free) != platform::kOk) {
    // A failed query may have left either number half set; with both at zero the report reads 0/0
    // KB.
    total = free = 0;
  }
  struct FormatCount {
    int mFormat;
    const char* mName;
    int mCount = 0;
    int64_t mBytes = 0;
  };
  FormatCount formats[] = {{1, "A8R8G8B8"}, {2, "A4R4G4B4"}, {4, "R5G6B5"}, {8, "Palette8"}};
  int64_t textureBytes = 0;
  const std::vector<MemoryImage*> images = mHost.RegisteredImages();
  for (MemoryImage* image : images) {
    const TextureUsage texture = mHost.TextureUsageOf(image);
    if (texture.mFormat == 0) continue;
    // Added before the format is looked up, so a texture in a format outside the table counts in
    // the total though it has no line of its own.
    textureBytes += texture.mBytes;
    for (FormatCount& f : formats) {
      if (f.mFormat != texture.mFormat) continue;
      ++f.mCount;
      f.mBytes += texture.mBytes;
    }
  }
  const char* support = mHost.Is3DAccelerationRecommended() ? "Recommended"
                        : mHost.Is3DAccelerationSupported() ? "Supported"
                                                            : "Unsupported";
  std::string text =
      StrFormat("3D-Mode is %s (3D is %s on this system)\r\n\r\n", mHost.Is3DAccelerated() ? "On" : "Off", support);
  text += StrFormat("Num Images: %d\r\n", static_cast<int>(images.size()));
  text += StrFormat("Num Sounds: %d\r\n", mHost.SoundCount());
  text += "Video Memory: " + FormatThousands(static_cast<int64_t>((total - free) / 1024)) + "/" +
          FormatThousands(static_cast<int64_t>(total / 1024)) + " KB\r\n";
  text += "Texture Memory: " + FormatThousands(textureBytes / 1024) + " KB\r\n";
  for (const FormatCount& f : formats) {
    text += StrFormat("%s: %d - %s KB\r\n", f.mName, f.mCount, FormatThousands(f.mBytes / 1024).c_str());
  }
  return text;
}

// ---- screenshots and the image dump ---------------------------------------------------------------

void DeveloperAids::TakeScreenshot() {
  DDInterface* display = mHost.Display();
  if (display == nullptr || !display->mDrawSurface) return;

  std::string folder = GetAppDataFolder() + "_screenshots";
  MakeDirectories(folder);
  folder += "/";

  // Numbering goes on from the highest number found and does not fill gaps: with image1 and image3
  // present the next is image4, and in an empty folder it is image1.
  int highest = 0;
  if (mPlatform.files) {
    for (const platform::DirEntry& entry : mPlatform.files->List(folder + "*.png")) {
      int number = 0;
      if (std::sscanf(entry.name.c_str(), "image%d.png", &number) == 1) highest = std::max(highest, number);
    }
  }

  // The frame is read through an image of its own while the display lends it the
  // surface, so that the draw image keeps its state; without the cursor, which
  // may lie on it where it is the picture shown.
  display->BeginDrawing();
  platform::SurfacePtr surface = std::move(display->mDrawSurface);
  display->mDrawSurface = nullptr;
  auto image = std::make_unique<DDImage>(display);
  image->AttachSurface(surface);
  const uint32_t* bits = image->ReadBits();
  std::unique_ptr<ImageLib::Image> picture;
  // The pixels are copied while the surface is still attached, so the picture no longer depends on
  // it when the file is written.
  if (bits != nullptr) picture = PictureOf(image->mWidth, image->mHeight, bits);
  image->ReleaseSurface();
  // The surface must be back in the display before EndDrawing, and this is reached whether or not
  // the read gave pixels.
  display->mDrawSurface = std::move(surface);
  display->EndDrawing();

  if (picture) {
    ImageLib::WritePNGImage(folder + StrFormat("image%d.png", highest + 1), picture.get());
    // The time spent writing is not made up by catch-up updates.
    mHost.ClearUpdateBacklog();
  }
}

void DeveloperAids::DumpImages() {
  const std::string folder = GetAppDataFolder() + "_dump";
  DeleteTree(folder);
  // A folder just deleted may not be made again at once; the attempts are few,
  // so that a folder that cannot be made does not hold the program.
  for (int attempt = 0; attempt < 10 && mPlatform.files; ++attempt) {
    MakeDirectories(folder);
    if (mPlatform.files->IsDirectory(folder)) break;
    mPlatform.clock->SleepMs(100);
  }

  std::FILE* page = mPlatform.files ? mPlatform.files->Open(folder + "\\imagelist.html", "wt") : nullptr;
  // Does nothing when the page could not be opened, so the code below needs no checks of its own.
  auto write = [page](const std::string& text) {
    if (page != nullptr) std::fputs(text.c_str(), page);
  };
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  write("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>");
  write(local != nullptr ? std::asctime(local) : "\n");
  write("</B></FONT><BR>\n");

  std::vector<ImageMemory> images;
  ImageMemory totals;
  // Every image is measured before any picture is written. The sort and the total need all the
  // figures first, and pixels fetched later for the pictures cannot alter them.
  for (MemoryImage* image : mHost.RegisteredImages()) {
    ImageMemory m;
    m.mImage = image;
    // The sizes are worked out from the dimensions, apart from the texture's, which the host
    // reports. A 640 x 480 image has 307,200 pixels, so its 32-bit pixels count as 1,228,800
    // bytes.
    const int64_t n = static_cast<int64_t>(image->mWidth) * image->mHeight;
    if (image->mBits) m.mBits = 4 * n;
    // One index byte per pixel and 256 colours of 4 bytes: 308,224 bytes for 640 x 480.
    if (image->HasPalette()) m.mPalette = n + 1024;
    if (auto* surfaceImage = dynamic_cast<DDImage*>(image); surfaceImage != nullptr && surfaceImage->mSurface) {
      m.mSurface = 4 * n;
    }
    const TextureUsage texture = mHost.TextureUsageOf(image);
    if (texture.mFormat != 0) {
      m.mTexture = texture.mBytes;
      m.mTextureFormat = texture.mFormat;
    }
    // With a palette only the 256 colours are converted, hence 1024 bytes; otherwise each pixel
    // takes 4.
    if (image->mNativeAlphaData) m.mNativeAlpha = image->HasPalette() ? 1024 : 4 * n;
    if (image->mRLAlphaData) m.mRLAlpha = n;
    if (image->mRLAdditiveData) m.mRLAdditive = n;
    totals += m;
    images.push_back(m);
  }
  // Largest first; equal ones stay in registration order.
  std::stable_sort(images.begin(), images.end(),
                   [](const ImageMemory& a, const ImageMemory& b) { return a.Total() > b.Total(); });

  write("Total Image Allocation: " + FormatThousands(totals.Total()) + " bytes<BR>");
  write("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");
  constexpr int kThumb = 64;
  for (size_t k = 0; k < images.size(); ++k) {
    const ImageMemory& m = images[k];
    MemoryImage* image = m.mImage;
    // The number is the place in the sorted list, so img0000.png is the largest image.
    const std::string imageName = StrFormat("img%04d.png", static_cast<int>(k));
    const std::string thumbName = StrFormat("thumb%04d.jpg", static_cast<int>(k));
    write("<TR>\n");
    write("<TD><A HREF=" + imageName + "><IMG SRC=" + thumbName + StrFormat(" WIDTH=%d HEIGHT=%d", kThumb, kThumb) +
          "></A></TD>\n");
    write("<TD ALIGN=RIGHT>" +
          StrFormat("%d x %d<BR>%s bytes", image->mWidth, image->mHeight, FormatThousands(m.Total()).c_str()) +
          "</TD>");
    write(PartCell("mBits", m.mBits));
    write(PartCell("Palletized", m.mPalette));
    write(PartCell("DDSurface", m.mSurface));
    write(Cell(m.mTexture != 0 || m.mTextureFormat != 0
                   ? std::string("Texture<BR>") + TextureFormatName(m.mTextureFormat) + "<BR>" +
                         FormatThousands(m.mTexture)
                   : std::string()));
    write(Cell(image->mIsVolatile ? "Volatile" : ""));
    write(Cell(image->mForcedMode ? "Forced" : ""));
    write(Cell(image->mHasAlpha ? "HasAlpha" : ""));
    write(Cell(image->mHasTrans ? "HasTrans" : ""));
    write(PartCell("NativeAlpha", m.mNativeAlpha));
    write(PartCell("RLAlpha", m.mRLAlpha));
    write(PartCell("RLAdditive", m.mRLAdditive));
    write(Cell(image->mFilePath));
    write("</TR>");

    // The pictures come from a copy, so that the image keeps the forms it has.
    const int width = image->mWidth, height = image->mHeight;
    // The table row is already written, so an image without an area is still listed, only without
    // picture files.
    if (width <= 0 || height <= 0) continue;
    std::unique_ptr<ImageLib::Image> full = PictureOf(width, height, image->GetBits());
    if (!full) continue;
    std::unique_ptr<ImageLib::Image> thumb(ImageLib::NewImage(kThumb, kThumb));
    for (int y = 0; y < kThumb; ++y) {
      // Takes the source pixel at the centre of each thumbnail cell. With a height of 128, row 0
      // reads source row 1 and row 63 reads row 127, so the index stays inside the image. Both
      // axes are scaled on their own, which stretches the picture to a square.
      const int sy = static_cast<int>((y + 0.5) * height) / kThumb;
      for (int x = 0; x < kThumb; ++x) {
        const int sx = static_cast<int>((x + 0.5) * width) / kThumb;
        thumb->GetBits()[y * kThumb + x] = full->GetBits()[static_cast<size_t>(sy) * width + sx];
      }
    }
    ImageLib::WriteJPEGImage(folder + "\\" + thumbName, thumb.get());
    ImageLib::WritePNGImage(folder + "\\" + imageName, full.get());
  }

  write("<TD>Totals</TD>");
  // The cells must follow the column order of the rows above: the total lies under the size
  // column, then the four parts, four blanks for the flags, the three alpha forms and a blank for
  // the path.
  for (int64_t sum : {totals.Total(), totals.mBits, totals.mPalette, totals.mSurface, totals.mTexture}) {
    write(Cell(FormatThousands(sum)));
  }
  for (int i = 0; i < 4; ++i) write(Cell(""));
  for (int64_t sum : {totals.mNativeAlpha, totals.mRLAlpha, totals.mRLAdditive}) write(Cell(FormatThousands(sum)));
  write(Cell(""));
  write("</TABLE></CENTER></BODY></HTML>");
  if (page != nullptr) std::fclose(page);
}

}  // namespace Kiln
