/*
 * Decodes a JPEG 2000 picture, as a bare codestream or in a JP2 container, into opaque 32-bit
 * pixels with OpenJPEG. The first bytes choose the format, then the header is checked against the
 * size limits before the library is started. The library pulls its data through three callbacks
 * that share one StreamState over the caller's ByteSource. The decoded components are then scaled
 * to 8 bits and packed row by row. Each refused or failed step ends in an empty result.
 */
#include "platform/Jpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// The callbacks keep pos equal to the input's real position, since a skip is relative and is
// worked out from it.
struct StreamState {
  ByteSource* input;
  int64_t pos = 0;
  int64_t size = 0;
};

OPJ_SIZE_T ReadCallback(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<StreamState*>(user);
  // Capped so that the count fits the int that Read takes; the library asks again for the rest.
  int want = int(std::min<OPJ_SIZE_T>(count, 1 << 30));
  int got = s->input->Read(buffer, want);
  // OpenJPEG takes -1 as the end of the data, so a read of zero bytes must not be returned as 0.
  if (got <= 0) return OPJ_SIZE_T(-1);
  s->pos += got;
  return OPJ_SIZE_T(got);
}

OPJ_OFF_T SkipCallback(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<StreamState*>(user);
  // A skip past either end stops there, and the distance really moved is reported: at 90 of 100, a
  // skip of 20 returns 10.
  int64_t target = std::clamp<int64_t>(s->pos + count, 0, s->size);
  if (!s->input->Seek(target)) return -1;
  OPJ_OFF_T moved = target - s->pos;
  s->pos = target;
  return moved;
}

OPJ_BOOL SeekCallback(OPJ_OFF_T pos, void* user) {
  auto* s = static_cast<StreamState*>(user);
  if (pos < 0 || pos > s->size || !s->input->Seek(pos)) return OPJ_FALSE;
  s->pos = pos;
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// A sample scaled to 8 bits.
inline uint32_t Sample(const opj_image_comp_t& comp, int x, int y) {
  int cx = std::min<int>(x, int(comp.w) - 1);
  int cy = std::min<int>(y, int(comp.h) - 1);
  int64_t v = comp.data[size_t(cy) * comp.w + size_t(cx)];
  const int prec = int(comp.prec);
  // Signed samples are shifted to start at zero: with 12 bits, -2048 becomes 0 and 2047 becomes
  // 4095.
  if (comp.sgnd) v += int64_t(1) << (prec - 1);
  // Deep samples drop their low bits (12-bit 4095 >> 4 = 255); shallow ones are stretched so that
  // full scale reaches 255 (4-bit 8 gives 136).
  if (prec > 8)
    v >>= prec - 8;
  else if (prec < 8)
    v = v * 255 / ((int64_t(1) << prec) - 1);
  return uint32_t(std::clamp<int64_t>(v, 0, 255));
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Reads the picture and tile sizes from the codestream's SIZ marker before the
// library sees them. Every tile of a whole codestream takes at least its start-of-
// tile and start-of-data markers, so a header naming more tiles than the file could
// hold, or a picture beyond the limit, is refused before anything is allocated.
bool CheckSize(ByteSource& input, OPJ_CODEC_FORMAT format, int64_t size) {
  int64_t at = 0;
  uint8_t box[16];
  if (format == OPJ_CODEC_JP2) {
    // The codestream is the contents of the "jp2c" box.
    for (;;) {
      if (at + 8 > size || !input.Seek(at) || input.Read(box, 8) != 8) return false;
      uint64_t length = Be32(box);
      int64_t header = 8;
      // A length of 1 means that a 64-bit length follows the type; 0 means that the box runs to
      // the end of the file.
      if (length == 1) {
        if (input.Read(box + 8, 8) != 8) return false;
        length = uint64_t(Be32(box + 8)) << 32 | Be32(box + 12);
        header = 16;
      } else if (length == 0) {
        length = uint64_t(size - at);
      }
      if (std::memcmp(box + 4, "jp2c", 4) == 0) {
        at += header;
        break;
      }
      // A length shorter than its own header would stall the walk or send it back into the box;
      // one beyond the file is refused while still unsigned, before the cast.
      if (length < uint64_t(header) || length > uint64_t(size - at)) return false;
      at += int64_t(length);
    }
  }
  // Start marker, SIZ marker, segment length, capabilities, eight 32-bit sizes and offsets,
  // component count: 42 bytes, with the sizes from offset 8.
  uint8_t siz[2 + 2 + 2 + 2 + 32 + 2];
  if (!input.Seek(at) || input.Read(siz, int(sizeof siz)) != int(sizeof siz)) return false;
  if (siz[0] != 0xFF || siz[1] != 0x4F || siz[2] != 0xFF || siz[3] != 0x51) return false;
  const int64_t xsiz = Be32(siz + 8), ysiz = Be32(siz + 12), xo = Be32(siz + 16), yo = Be32(siz + 20);
  const int64_t xt = Be32(siz + 24), yt = Be32(siz + 28), xto = Be32(siz + 32), yto = Be32(siz + 36);
  // The first tile must cover the picture's first sample.
  if (xsiz <= xo || ysiz <= yo || xt == 0 || yt == 0 || xto > xo || yto > yo || xo - xto >= xt || yo - yto >= yt)
    return false;
  const int64_t width = xsiz - xo, height = ysiz - yo;
  // The sides are tested first, so the products are only formed from bounded numbers.
  if (width > kMaxJpeg2000Side || height > kMaxJpeg2000Side || width * height > kMaxJpeg2000Pixels ||
      width * height > size * kJpeg2000PixelsPerByte)
    return false;
  // Tiles per axis, rounded up from the tile origin: 1000 samples in tiles of 256 make 4. A tile
  // needs at least 14 bytes, 12 for its start marker segment and 2 for start-of-data. The input is
  // rewound for the decoder.
  const int64_t tiles = ((xsiz - xto + xt - 1) / xt) * ((ysiz - yto + yt - 1) / yt);
  return input.Seek(0) && tiles <= size / 14 + 1;
}

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

}  // namespace

std::optional<DecodedImage> DecodeJpeg2000(ByteSource& input) {
  StreamState state{&input, 0, input.Size()};
  uint8_t head[12] = {};
  if (state.size < 12 || !input.Seek(0) || input.Read(head, 12) != 12 || !input.Seek(0)) return std::nullopt;
  static const uint8_t kCodestream[4] = {0xFF, 0x4F, 0xFF, 0x51};
  static const uint8_t kJp2[8] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
  OPJ_CODEC_FORMAT format;
  if (std::memcmp(head, kCodestream, 4) == 0)
    format = OPJ_CODEC_J2K;
  else if (std::memcmp(head, kJp2, 8) == 0)
    format = OPJ_CODEC_JP2;
  else
    return std::nullopt;

  if (!CheckSize(input, format, state.size)) return std::nullopt;

  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
  if (!stream) return std::nullopt;
  // No free function is given because state lives on this stack; declared before the stream, it
  // also outlives it.
  opj_stream_set_user_data(stream.get(), &state, nullptr);
  opj_stream_set_user_data_length(stream.get(), OPJ_UINT64(state.size));
  opj_stream_set_read_function(stream.get(), ReadCallback);
  opj_stream_set_skip_function(stream.get(), SkipCallback);
  opj_stream_set_seek_function(stream.get(), SeekCallback);

  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!codec) return std::nullopt;
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return std::nullopt;
  // A cut-off codestream is a broken file, not a picture to pad out.
  opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);

  opj_image_t* rawImage = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &rawImage)) {
    // A failed header read can still leave an image, which no smart pointer owns yet.
    if (rawImage) opj_image_destroy(rawImage);
    return std::nullopt;
  }
  std::unique_ptr<opj_image_t, ImageDeleter> image(rawImage);
  const int64_t width = int64_t(image->x1) - image->x0;
  const int64_t height = int64_t(image->y1) - image->y0;
  // The limit is applied again to the size the library itself read, which is the one used for the
  // output.
  if (width <= 0 || height <= 0 || width * height > kMaxJpeg2000Pixels || image->numcomps == 0) return std::nullopt;
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return std::nullopt;

  // Grey (1 or 2 components) or colour (3 or more); every component used must be
  // present with a precision we can scale.
  const int used = image->numcomps >= 3 ? 3 : 1;
  // The precision range keeps the shifts in Sample valid. A second component beside grey, or a
  // fourth beside colour, is ignored.
  for (int k = 0; k < used; ++k) {
    const opj_image_comp_t& c = image->comps[k];
    if (c.data == nullptr || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 31 || c.dx == 0 || c.dy == 0)
      return std::nullopt;
  }

  DecodedImage out;
  out.width = int(width);
  out.height = int(height);
  out.pixels.resize(size_t(width * height));
  for (int y = 0; y < out.height; ++y) {
    uint32_t* row = out.pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < out.width; ++x) {
      uint32_t rgb[3];
      for (int k = 0; k < used; ++k) {
        const opj_image_comp_t& c = image->comps[k];
        // Sub-sampled components are up-sampled to the nearest sample.
        int cx = int((x + image->x0) / c.dx) - int(c.x0);
        int cy = int((y + image->y0) / c.dy) - int(c.y0);
        // With dx = 2 and both origins 0, columns 4 and 5 read sample 2. Negative positions become
        // 0 here; Sample limits the far edge.
        rgb[k] = Sample(c, std::max(cx, 0), std::max(cy, 0));
      }
      if (used == 1) rgb[1] = rgb[2] = rgb[0];
      // Packed as 0xAARRGGBB with full alpha: 255, 128, 0 gives 0xFFFF8000.
      row[x] = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
  }
  return out;
}

}  // namespace platform
