/*
 * Turns a demo file's bytes into its contents and back. Both directions keep one order: magic,
 * format version, random seed, version text, marker block, length, then the event stream up to the
 * end of the file. The parser moves a bounds-checked cursor, fills a local result and hands it
 * over only when the whole file has passed.
 */
#include "app/DemoFile.h"

#include "base/Buffer.h"

namespace Kiln {

namespace {

// Little-endian reads over the file's bytes that fail instead of running past the end.
class ByteReader {
 public:
  ByteReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

  size_t Remaining() const { return mSize - mPos; }
  // Comparing with what remains, not adding count to the position, keeps a huge count from
  // wrapping round. On failure the position stays and *at is not set; on success *at points into
  // the caller's bytes, with no copy.
  bool Take(size_t count, const uint8_t** at) {
    if (count > Remaining()) return false;
    *at = mBytes + mPos;
    mPos += count;
    return true;
  }
  // Each byte is widened before its shift, since a top byte of 0x80 or more moved 24 places would
  // not fit a signed int.
  bool U32(uint32_t* value) {
    const uint8_t* p;
    if (!Take(4, &p)) return false;
    *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
             static_cast<uint32_t>(p[3]) << 24;
    return true;
  }
  bool U16(uint16_t* value) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *value = static_cast<uint16_t>(p[0] | p[1] << 8);
    return true;
  }

 private:
  const uint8_t* mBytes;
  size_t mSize;
  size_t mPos = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  // Lowest byte first, to match U32: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string DemoFileNotFoundText(const std::string& fileName) { return "Demo file not found: " + fileName; }
std::string DemoFileInvalidText() { return "Invalid demo file."; }
std::string DemoFileOtherVersionText(const std::string& versionText) {
  return "This demo file appears to be for '" + versionText + "'";
}

bool ParseDemoFile(const uint8_t* bytes, size_t size, const std::string& expectedVersion, DemoFileContents* out,
                   std::string* error) {
  auto invalid = [&] {
    *error = DemoFileInvalidText();
    return false;
  };
  ByteReader in(bytes, size);
  DemoFileContents file;
  uint32_t magic = 0;
  if (!in.U32(&magic) || magic != kDemoFileMagic) return invalid();
  if (!in.U32(&file.mFormatVersion) || !in.U32(&file.mRandomSeed)) return invalid();

  uint16_t textLength = 0;
  if (!in.U16(&textLength)) return invalid();
  const uint8_t* text;
  // Only the first 255 bytes are compared; a longer text never matches.
  const size_t kept = textLength > kDemoMaxVersionText ? kDemoMaxVersionText : textLength;
  if (!in.Take(kept, &text)) return invalid();
  file.mVersionText.assign(reinterpret_cast<const char*>(text), kept);
  // Tested before the marker block is read, so a file made for another version is reported as
  // such, whatever follows the text.
  if (file.mVersionText != expectedVersion) {
    *error = DemoFileOtherVersionText(file.mVersionText);
    return false;
  }
  if (kept < textLength) {
    const uint8_t* rest;
    if (!in.Take(textLength - kept, &rest)) return invalid();
  }

  if (file.mFormatVersion >= 2) {
    uint32_t rawSize = 0;
    if (!in.U32(&rawSize)) return invalid();
    // With 20 bytes left, a block of 15 passes and leaves 4 for the length and 1 of stream; 16 is
    // refused. A raw size above 2147483647 turns negative here and is refused too.
    const int32_t blockSize = static_cast<int32_t>(rawSize);
    // The block must leave room for the length field and at least one stream byte.
    if (blockSize < 0 || static_cast<uint64_t>(blockSize) + 4 >= in.Remaining()) return invalid();
    const uint8_t* block;
    in.Take(static_cast<size_t>(blockSize), &block);
    Buffer markers;
    markers.SetData(block, blockSize);
    const int32_t count = markers.ReadInt32();
    if (count < 0) return invalid();
    // The vector grows only by markers really read, so a huge count reserves nothing; the loop
    // ends with the block, and a shortfall is caught after it.
    while (static_cast<int32_t>(file.mMarkers.size()) < count && !markers.AtEnd()) {
      std::string name = markers.ReadString();
      // A marker whose update number is cut off is not a marker.
      if (markers.mData.size() * 8 < static_cast<size_t>(markers.mReadBitPos) + 32) return invalid();
      file.mMarkers.emplace_back(std::move(name), markers.ReadInt32());
    }
    if (static_cast<int32_t>(file.mMarkers.size()) < count) return invalid();
  }

  uint32_t length = 0;
  if (!in.U32(&length)) return invalid();
  file.mLength = static_cast<int32_t>(length);
  if (in.Remaining() == 0) return invalid();
  const uint8_t* stream;
  const size_t streamSize = in.Remaining();
  in.Take(streamSize, &stream);
  file.mStream.assign(stream, stream + streamSize);
  *out = std::move(file);
  return true;
}

std::vector<uint8_t> BuildDemoFile(uint32_t randomSeed, const std::string& versionText,
                                   const std::vector<DemoMarker>& markers, int length, const uint8_t* stream,
                                   int streamBytes) {
  std::vector<uint8_t> out;
  PutU32(out, kDemoFileMagic);
  // The marker block below is written in every case, while the parser reads one only from format 2
  // on, so kDemoFileVersion must not drop below 2.
  PutU32(out, kDemoFileVersion);
  PutU32(out, randomSeed);
  const uint16_t textLength = static_cast<uint16_t>(versionText.size());
  out.push_back(static_cast<uint8_t>(textLength));
  out.push_back(static_cast<uint8_t>(textLength >> 8));
  out.insert(out.end(), versionText.begin(), versionText.begin() + textLength);

  Buffer block;
  block.WriteInt32(static_cast<int32_t>(markers.size()));
  for (const DemoMarker& marker : markers) {
    block.WriteString(marker.first);
    block.WriteInt32(marker.second);
  }
  PutU32(out, static_cast<uint32_t>(block.GetDataLen()));
  if (block.GetDataLen() > 0) out.insert(out.end(), block.GetData(), block.GetData() + block.GetDataLen());

  PutU32(out, static_cast<uint32_t>(length));
  // The parser wants at least one stream byte, so a file built with streamBytes 0 does not parse.
  if (streamBytes > 0) out.insert(out.end(), stream, stream + streamBytes);
  return out;
}

}  // namespace Kiln
