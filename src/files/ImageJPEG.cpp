// JPEG files through libjpeg (6b interface): reading through the file layer with a
// source manager of our own, writing RGB at quality 80.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "base/ByteSource.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "platform/Platform.h"

namespace ImageLib {

namespace {

// Even the most compressible JPEG needs a bit or two per 8 x 8 block.
constexpr int64_t kJpegPixelsPerByte = 1024;
constexpr size_t kSourceBufferSize = 4096;

// pub must stay the first member: libjpeg holds only a pointer to it, and ErrorExit casts that
// back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires that this does not return. It jumps to the setjmp in Decompress or Compress,
// which then returns false.
void ErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// The library's messages go to the debugger output.
void OutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (platform::HasCurrent() && platform::Current().desktop)
    platform::Current().desktop->DebugOutput(std::string(text) + "\n");
}

// As with ErrorManager, pub comes first so that the callbacks can cast cinfo->src back to this
// struct.
struct SourceManager {
  jpeg_source_mgr pub;
  Kiln::ByteSource* source;
  JOCTET buffer[kSourceBufferSize];
  bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<SourceManager*>(cinfo->src)->startOfFile = true; }

// Returns TRUE in every case, so libjpeg never suspends to wait for data. An empty source is an
// error, while one that ends later gets a made-up end marker and only a warning.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
  int n = src->source->Read(src->buffer, int(kSourceBufferSize));
  if (n <= 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker lets a cut-off file end cleanly.
    src->buffer[0] = JOCTET(0xFF);
    src->buffer[1] = JOCTET(JPEG_EOI);
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = size_t(n);
  src->startOfFile = false;
  return TRUE;
}

// Skips by discarding whole buffers. With full reads, skipping 10000 bytes from a full buffer of
// 4096 leaves 5904, then 1808, and the pointer moves 1808 into the third buffer.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
  if (count <= 0) return;
  while (size_t(count) > src->pub.bytes_in_buffer) {
    count -= long(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= size_t(count);
}

// Nothing to release: the source belongs to the caller and the buffer is part of SourceManager.
void TermSource(j_decompress_ptr) {}

// Holds whatever needs releasing outside Decompress's own frame, because a longjmp runs no
// destructors there. The owner frees it all after success or failure.
struct JpegRead {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  SourceManager src;
  std::unique_ptr<Image> image;
  std::vector<JSAMPLE> row;
  bool created = false;
  ~JpegRead() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

bool Decompress(JpegRead* r, Kiln::ByteSource& source) {
  j_decompress_ptr cinfo = &r->cinfo;
  cinfo->err = jpeg_std_error(&r->err.pub);
  r->err.pub.error_exit = ErrorExit;
  r->err.pub.output_message = OutputMessage;
  // Set before the first library call that can fail; an error raised earlier would jump to an
  // unset buffer.
  if (setjmp(r->err.jump)) return false;
  jpeg_create_decompress(cinfo);
  r->created = true;
  r->src.pub.init_source = InitSource;
  r->src.pub.fill_input_buffer = FillInputBuffer;
  r->src.pub.skip_input_data = SkipInputData;
  r->src.pub.resync_to_restart = jpeg_resync_to_restart;
  r->src.pub.term_source = TermSource;
  // An empty buffer makes the library call FillInputBuffer for its first byte.
  r->src.pub.bytes_in_buffer = 0;
  r->src.pub.next_input_byte = nullptr;
  r->src.source = &source;
  cinfo->src = &r->src.pub;

  jpeg_read_header(cinfo, TRUE);
  // Grey and colour only; four-component files have no agreed meaning.
  if (cinfo->num_components == 1)
    cinfo->out_color_space = JCS_GRAYSCALE;
  else if (cinfo->num_components == 3)
    cinfo->out_color_space = JCS_RGB;
  else
    return false;
  r->image.reset(NewImage(cinfo->image_width, cinfo->image_height, source.Size(), kJpegPixelsPerByte));
  // Stops before jpeg_start_decompress allocates its working memory.
  if (!r->image) return false;
  jpeg_start_decompress(cinfo);
  const int components = cinfo->output_components;
  // The loop below steps through the image by output_width, so the library's size must match the
  // image's exactly.
  if ((components != 1 && components != 3) || int(cinfo->output_width) != r->image->mWidth ||
      int(cinfo->output_height) != r->image->mHeight)
    return false;
  r->row.resize(size_t(cinfo->output_width) * size_t(components));
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW rowPointer = r->row.data();
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = int(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &rowPointer, 1) != 1) return false;
    uint32_t* out = r->image->GetBits() + size_t(y) * cinfo->output_width;
    const JSAMPLE* in = r->row.data();
    if (components == 1) {
      // The multiplication copies the grey level into red, green and blue: 0x80 becomes 0x808080,
      // and opaque alpha makes it 0xFF808080.
      for (JDIMENSION x = 0; x < cinfo->output_width; ++x) out[x] = 0xFF000000u | (uint32_t(in[x]) * 0x010101u);
    } else {
      for (JDIMENSION x = 0; x < cinfo->output_width; ++x, in += 3)
        out[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Lives outside Compress for the same reason as JpegRead. The destructor closes the file if it is
// still held here, which covers the failure paths.
struct JpegWrite {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  std::FILE* file = nullptr;
  std::vector<JSAMPLE> row;
  bool created = false;
  ~JpegWrite() {
    if (created) jpeg_destroy_compress(&cinfo);
    if (file) std::fclose(file);
  }
};

bool Compress(JpegWrite* w, Image* image) {
  j_compress_ptr cinfo = &w->cinfo;
  cinfo->err = jpeg_std_error(&w->err.pub);
  w->err.pub.error_exit = ErrorExit;
  w->err.pub.output_message = OutputMessage;
  if (setjmp(w->err.jump)) return false;
  jpeg_create_compress(cinfo);
  w->created = true;
  // The file must already be open; libjpeg writes to it but does not close it.
  jpeg_stdio_dest(cinfo, w->file);
  cinfo->image_width = JDIMENSION(image->mWidth);
  cinfo->image_height = JDIMENSION(image->mHeight);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  // Must follow in_color_space, from which the library chooses its defaults, and precede the
  // quality setting, which it would otherwise overwrite.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, 80, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  w->row.resize(size_t(image->mWidth) * 3);
  while (cinfo->next_scanline < cinfo->image_height) {
    const uint32_t* in = image->GetBits() + size_t(cinfo->next_scanline) * size_t(image->mWidth);
    for (int x = 0; x < image->mWidth; ++x) {
      // Unpacks to the byte order of JCS_RGB and drops alpha: 0xFF336699 is stored as 33, 66, 99
      // in hexadecimal.
      w->row[size_t(x) * 3 + 0] = JSAMPLE((in[x] >> 16) & 0xFF);
      w->row[size_t(x) * 3 + 1] = JSAMPLE((in[x] >> 8) & 0xFF);
      w->row[size_t(x) * 3 + 2] = JSAMPLE(in[x] & 0xFF);
    }
    JSAMPROW rowPointer = w->row.data();
    jpeg_write_scanlines(cinfo, &rowPointer, 1);
  }
  // Writes the remaining data and the end marker, so the file is incomplete without it.
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

// The caller owns the returned image; on failure a partly decoded one is freed with r.
Image* DecodeJPEGImage(Kiln::ByteSource& source) {
  auto r = std::make_unique<JpegRead>();
  if (!Decompress(r.get(), source)) return nullptr;
  return r->image.release();
}

bool WriteJPEGImage(const std::string& fileName, Image* image) {
  if (image == nullptr || image->mWidth <= 0 || image->mHeight <= 0) return false;
  auto w = std::make_unique<JpegWrite>();
  w->file = Kiln::OpenDiskFile(fileName, "wb");
  if (w->file == nullptr) return false;
  if (!Compress(w.get(), image)) return false;
  std::FILE* file = w->file;
  // Taken from w so that its destructor does not close the file a second time. Closing here lets a
  // failed write of the last buffered bytes be reported.
  w->file = nullptr;
  return std::fclose(file) == 0;
}

}  // namespace ImageLib
