/*
 * Produces small images in five formats from plain descriptions: PNG, JPEG and JPEG 2000 are
 * written to files through their libraries, while GIF and TGA are put together byte by byte and
 * returned as strings. Building those two by hand gives the caller control over details such as
 * the LZW table's reset or the descriptor byte. GIF pixels are put in row order, packed by
 * LzwEncode through BitWriter and cut into blocks. Callers must supply pixel data that matches the
 * stated sizes.
 */
#include "support/ImageFixtures.h"

#include <png.h>

#include <cstdio>
#include <map>

#include <jpeglib.h>
#include <openjpeg.h>

namespace restest {

bool WritePngFile(const std::string& path, const PngFixture& fixture) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so a failure in a later call closes the file and
  // returns false. A partly written file may remain on disk.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(fixture.width), png_uint_32(fixture.height), fixture.bitDepth, fixture.colorType,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // The palette is a flat list of red, green and blue bytes. An incomplete triple at the end is
  // dropped: 7 bytes give 2 colours.
  for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
    palette.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!fixture.transparency.empty())
    png_set_tRNS(png, info, fixture.transparency.data(), int(fixture.transparency.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // libpng wants one pointer per image row, each row already packed for the bit depth and colour
  // type. For an interlaced image png_write_image makes the passes itself, so rows stay in plain
  // order.
  for (const auto& r : fixture.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

bool WriteGreyJpegFile(const std::string& path, int width, int height, uint8_t value) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard error manager ends the process on a fatal libjpeg error, so a false result means
  // only that the file could not be opened.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first.
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(width), value);
  // The library advances next_scanline; the same row is written until the height is reached.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
  return true;
}

namespace {

// Low byte first, as GIF and TGA store their numbers: 300 becomes 0x2C 0x01.
void Put16(std::string* s, int v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char((v >> 8) & 0xFF));
}

// Packs codes from the lowest bit up. Fewer than 8 bits are left over after each Put, so a 12-bit
// code fits the 32-bit store easily. Codes 4, 1 and 5 at 3 bits each make 0x14C: byte 0x4C goes
// out at once, and Finish adds the remaining bit as 0x01.
class BitWriter {
 public:
  void Put(int code, int width) {
    mBits |= uint32_t(code) << mCount;
    mCount += width;
    while (mCount >= 8) {
      mBytes.push_back(char(mBits & 0xFF));
      mBits >>= 8;
      mCount -= 8;
    }
  }
  std::string Finish() {
    if (mCount > 0) mBytes.push_back(char(mBits & 0xFF));
    return mBytes;
  }

 private:
  std::string mBytes;
  uint32_t mBits = 0;
  int mCount = 0;
};

// Indices must be below the clear code, 1 << minCodeSize. The prefix is the code of the longest
// run matched so far, or -1 before the first index. Empty data gives just the clear and end codes.
std::string LzwEncode(const std::vector<uint8_t>& data, int minCodeSize, bool clearWhenFull) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  BitWriter out;
  std::map<std::pair<int, int>, int> table;
  int next = clear + 2, width = minCodeSize + 1;
  out.Put(clear, width);
  int prefix = -1;
  for (uint8_t k : data) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    auto it = table.find({prefix, k});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    out.Put(prefix, width);
    if (next < 4096) {
      table[{prefix, k}] = next++;
      // The width grows when the code just assigned no longer fits. With minCodeSize 2, codes
      // start at 6 and 3 bits wide; assigning 8 moves to 4 bits. A decoder adds its entries one
      // code later, so widening at 7 would put the two out of step.
      if (next - 1 == (1 << width) && width < 12) ++width;
    } else if (clearWhenFull) {
      // The clear code still goes out at the old width; only then do table and width start over.
      // Without clearWhenFull the full table stays in use at 12 bits.
      out.Put(clear, width);
      table.clear();
      next = clear + 2;
      width = minCodeSize + 1;
    }
    prefix = k;
  }
  if (prefix >= 0) out.Put(prefix, width);
  out.Put(end, width);
  return out.Finish();
}

}  // namespace

std::string MakeGif(const GifFixture& fixture) {
  std::string s = "GIF89a";
  Put16(&s, fixture.width);
  Put16(&s, fixture.height);
  int tableBits = 0;
  while ((2 << tableBits) < int(fixture.palette.size())) ++tableBits;
  // The low bits give the table size as 2 << tableBits: 5 colours need tableBits 2, a table of 8,
  // and the missing 3 are filled with black below. An empty palette leaves the flag off, and no
  // table follows.
  s.push_back(char(fixture.palette.empty() ? 0 : 0x80 | tableBits));
  s.push_back(0);
  s.push_back(0);
  if (!fixture.palette.empty()) {
    for (int i = 0; i < (2 << tableBits); ++i) {
      uint32_t c = i < int(fixture.palette.size()) ? fixture.palette[size_t(i)] : 0;
      s.push_back(char(c >> 16));
      s.push_back(char(c >> 8));
      s.push_back(char(c));
    }
  }
  s += "!\xFE\x05hello";  // a comment extension
  s.push_back(0);
  if (fixture.transparent >= 0) {
    s += "!\xF9\x04\x01";
    Put16(&s, 0);
    s.push_back(char(fixture.transparent));
    s.push_back(0);
  }
  s.push_back(',');
  Put16(&s, 0);
  Put16(&s, 0);
  Put16(&s, fixture.width);
  Put16(&s, fixture.height);
  s.push_back(char(fixture.interlaced ? 0x40 : 0));
  std::vector<uint8_t> ordered;
  if (!fixture.interlaced) {
    ordered = fixture.indices;
  } else {
    // Rows go out in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd
    // from 1. A height of 8 gives 0, 4, 2, 6, 1, 3, 5, 7.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < fixture.height; y += step[pass])
        ordered.insert(ordered.end(), fixture.indices.begin() + y * fixture.width,
                       fixture.indices.begin() + (y + 1) * fixture.width);
  }
  s.push_back(char(fixture.minCodeSize));
  std::string data = LzwEncode(ordered, fixture.minCodeSize, fixture.clearWhenFull);
  for (size_t at = 0; at < data.size(); at += 255) {
    // A block's length is a single byte, so data is cut at 255: 600 bytes make 255, 255 and 90.
    // The zero length after the loop ends the list.
    std::string block = data.substr(at, 255);
    s.push_back(char(block.size()));
    s += block;
  }
  s.push_back(0);
  s.push_back(';');
  return s;
}

std::string MakeTga(int width, int height, const std::vector<uint32_t>& pixels, int depth, int descriptor,
                    int imageType, const std::string& id) {
  std::string s;
  s.push_back(char(id.size()));
  s.push_back(0);
  s.push_back(char(imageType));
  // No colour map, so its five bytes of description are zero. The header comes to 18 bytes, with
  // the id right after it.
  s.append(5, '\0');
  Put16(&s, 0);
  Put16(&s, 0);
  Put16(&s, width);
  Put16(&s, height);
  s.push_back(char(depth));
  s.push_back(char(descriptor));
  s += id;
  // Pixels go out raw and low byte first, whatever imageType says: 0xAARRGGBB gives B, G, R, A at
  // depth 32 and loses its alpha at 24.
  for (uint32_t p : pixels)
    for (int k = 0; k < depth / 8; ++k) s.push_back(char((p >> (8 * k)) & 0xFF));
  return s;
}

bool WriteJpeg2000File(const std::string& path, bool jp2, int width, int height, int components,
                       const std::vector<uint32_t>& pixels) {
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  // A rate of 0 with the reversible transform below keeps the image lossless, so a test can
  // compare exact pixel values.
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  params.irreversible = 0;
  params.numresolution = 2;
  // Room for three components, so components must be from 1 to 3.
  opj_image_cmptparm_t cmpt[3] = {};
  for (int k = 0; k < components; ++k) {
    cmpt[k].dx = cmpt[k].dy = 1;
    cmpt[k].w = OPJ_UINT32(width);
    cmpt[k].h = OPJ_UINT32(height);
    cmpt[k].prec = 8;
    cmpt[k].sgnd = 0;
  }
  opj_image_t* image =
      opj_image_create(OPJ_UINT32(components), cmpt, components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!image) return false;
  image->x0 = image->y0 = 0;
  image->x1 = OPJ_UINT32(width);
  image->y1 = OPJ_UINT32(height);
  // Components are taken from red downwards: 0x112233 gives 0x11, 0x22, 0x33. A single grey
  // component therefore comes from the red byte.
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int k = 0; k < components; ++k) image->comps[k].data[i] = OPJ_INT32((pixels[i] >> (16 - 8 * k)) & 0xFF);
  opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  bool ok = opj_setup_encoder(codec, &params, image);
  opj_stream_t* stream = ok ? opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE) : nullptr;
  // Each step runs only if the one before it succeeded; stream, codec and image are released
  // either way.
  ok = stream && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
       opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok;
}

}  // namespace restest
