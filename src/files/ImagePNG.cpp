// PNG files through libpng: reading through the file layer, writing 8-bit RGBA.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "base/ByteSource.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "platform/Platform.h"

namespace ImageLib {

namespace {

// Deflate packs at most about a thousand bytes into one, and a pixel takes at
// least one bit.
constexpr int64_t kPngPixelsPerByte = 1032 * 8;

// Called by libpng whenever it needs bytes. png_error does not return; it ends in ErrorExit, so a
// short read abandons the decode instead of passing on a half-filled buffer.
void ReadData(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Kiln::ByteSource*>(png_get_io_ptr(png));
  if (length > 0x7FFFFFFF || source->Read(data, int(length)) != int(length)) png_error(png, "Read Error");
}

// The jump lands at the setjmp of ReadRows or WriteRows, which then returns false. No destructors
// run on the way.
void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// State that must survive a jump back from libpng lives here, not in locals of the
// function that called setjmp.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::unique_ptr<Image> image;
  std::vector<png_bytep> rows;
  // Runs on every way out of DecodePNGImage. The image goes with it unless it was released, so a
  // failed decode leaves no partial picture.
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool ReadRows(PngRead* r, int64_t sourceBytes) {
  // The jump target is valid only while this function runs, so the libpng calls that read the file
  // belong below this line.
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_set_user_limits(r->png, kMaxImageSide, kMaxImageSide);
  png_read_info(r->png, r->info);
  const png_uint_32 width = png_get_image_width(r->png, r->info);
  const png_uint_32 height = png_get_image_height(r->png, r->info);
  r->image.reset(NewImage(width, height, sourceBytes, kPngPixelsPerByte));
  if (!r->image) return false;

  png_set_expand(r->png);
  // Every row arrives as blue, green, red, alpha bytes: the 0xAARRGGBB word.
  png_set_scale_16(r->png);
  // Pictures without alpha get 0xFF as their fourth byte and come out opaque.
  png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
  png_set_expand(r->png);
  png_set_gray_to_rgb(r->png);
  png_set_bgr(r->png);
  // Must come before png_read_update_info; png_read_image then merges the passes of an interlaced
  // file into full rows.
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  // The rows point straight into the image, so a row of any other length would run into the next
  // one or past the end. Width 100 must give 400 bytes.
  if (png_get_rowbytes(r->png, r->info) != png_size_t(width) * 4) return false;

  r->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    r->rows[y] = reinterpret_cast<png_bytep>(r->image->GetBits() + size_t(y) * width);
  png_read_image(r->png, r->rows.data());
  // An error after the last row still jumps back, so the picture is then refused as a whole.
  png_read_end(r->png, nullptr);
  return true;
}

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  ~PngWrite() {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

bool WriteRows(PngWrite* w, Image* image) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_init_io(w->png, w->file);
  png_color_8 significant{8, 8, 8, 8, 8};
  png_set_sBIT(w->png, w->info, &significant);
  // Pixels lie in memory as blue, green, red, alpha; this makes libpng swap them to the file's
  // order.
  png_set_bgr(w->png);
  png_set_IHDR(w->png, w->info, png_uint_32(image->mWidth), png_uint_32(image->mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w->png, w->info);
  for (int y = 0; y < image->mHeight; ++y)
    png_write_row(w->png, reinterpret_cast<png_const_bytep>(image->GetBits() + size_t(y) * size_t(image->mWidth)));
  png_write_end(w->png, w->info);
  return true;
}

std::FILE* OpenForWriting(const std::string& fileName) { return Kiln::OpenDiskFile(fileName, "wb"); }

}  // namespace

Image* DecodePNGImage(Kiln::ByteSource& source) {
  PngRead r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
  if (r.png == nullptr) return nullptr;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return nullptr;
  // libpng keeps this pointer, which is good because source outlives r.
  png_set_read_fn(r.png, &source, ReadData);
  if (!ReadRows(&r, source.Size())) return nullptr;
  return r.image.release();
}

bool WritePNGImage(const std::string& fileName, Image* image) {
  if (image == nullptr || image->mWidth <= 0 || image->mHeight <= 0) return false;
  PngWrite w;
  w.file = OpenForWriting(fileName);
  if (w.file == nullptr) return false;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
  if (w.png == nullptr) return false;
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr) return false;
  if (!WriteRows(&w, image)) return false;
  // The file is taken out of w so that its destructor does not close it again. The result of
  // fclose counts: buffered bytes may fail to reach the disk only now.
  std::FILE* file = w.file;
  w.file = nullptr;
  return std::fclose(file) == 0;
}

}  // namespace ImageLib
