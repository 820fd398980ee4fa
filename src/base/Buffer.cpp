/*
 * Packs values into a byte store from the lowest bit up and reads them back the same way, so
 * fields need not start on byte boundaries. Writing and reading have separate bit cursors over the
 * one store. Nothing in it marks a field's type or width, so a reader must ask for the same fields
 * in the order they were written. The writers reserve room, OR their bits in and then raise the
 * written length. Reads wholly past the store give zeros.
 */
#include "base/Buffer.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

// --- state --------------------------------------------------------------------------

void Buffer::Clear() {
  mData.clear();
  mWrittenBits = 0;
  mReadBitPos = 0;
  mWriteBitPos = 0;
}

void Buffer::SeekFront() { mReadBitPos = 0; }

bool Buffer::SetData(const uint8_t* bytes, int count) {
  // An oversized count is refused before anything changes. Neither cursor moves in this method, so
  // SeekFront is needed to read new data from its first byte.
  if (count > kMaxBytes) return false;
  if (count <= 0 || bytes == nullptr) {
    mData.clear();
    mWrittenBits = 0;
    return true;
  }
  mData.assign(bytes, bytes + count);
  mWrittenBits = count * 8;
  return true;
}

const uint8_t* Buffer::GetData() const { return mData.empty() ? nullptr : mData.data(); }

// Rounds up so that a partly filled last byte counts: 11 written bits give 18 / 8 = 2 bytes.
int Buffer::GetDataLen() const { return (mWrittenBits + 7) / 8; }

bool Buffer::AtEnd() const { return mReadBitPos >= mWrittenBits; }

// --- writing ----------------------------------------------------------------------

bool Buffer::ReserveBits(int count) {
  // Summed in 64 bits, so a cursor near the int limit cannot wrap before the check.
  int64_t end = static_cast<int64_t>(mWriteBitPos) + count;
  if (mWriteBitPos < 0 || end > static_cast<int64_t>(kMaxBytes) * 8) return false;
  // Sized from the cursor, not appended, so that a write never reaches outside the
  // store even when SetData left the cursor beyond the data.
  size_t needed = static_cast<size_t>((end + 7) / 8);
  // New bytes must be 0 because the writers OR into them. With the cursor at bit 13, 8 more bits
  // end at 21 and need 3 bytes.
  if (mData.size() < needed) mData.resize(needed, 0);
  return true;
}

void Buffer::NoteWritten() {
  // The length only grows here: a write that ends inside existing data leaves it unchanged.
  if (mWrittenBits < mWriteBitPos) mWrittenBits = mWriteBitPos;
}

void Buffer::WriteByte(uint8_t value) {
  // Without room the whole byte is dropped and the cursor stays.
  if (!ReserveBits(8)) return;
  size_t index = static_cast<size_t>(mWriteBitPos) / 8;
  int shift = mWriteBitPos % 8;
  if (shift == 0) {
    mData[index] |= value;
  } else {
    // The low bits of the value fill the top of the current byte, the rest start the next.
    mData[index] |= static_cast<uint8_t>(value << shift);
    // At shift 3, 0xAB puts 0x58 into the current byte and 0x05 into the next.
    mData[index + 1] |= static_cast<uint8_t>(value >> (8 - shift));
  }
  mWriteBitPos += 8;
  NoteWritten();
}

void Buffer::WriteBits(uint32_t value, int bitCount) {
  int count = std::min(bitCount, 32);
  if (count <= 0 || !ReserveBits(count)) return;
  // Bits above the count are cut off, else they would spill into the following field.
  uint64_t bits = value & (count == 32 ? 0xFFFFFFFFull : ((1ull << count) - 1));
  int pos = mWriteBitPos;
  // A byte at a time: the part of the value that fits in the current byte.
  while (count > 0) {
    int shift = pos % 8;
    int take = std::min(8 - shift, count);
    // Writing 22 (binary 10110) in 5 bits at bit 6 puts its low 2 bits in as 0x80, then the
    // remaining 5 at the start of the next byte.
    mData[static_cast<size_t>(pos) / 8] |= static_cast<uint8_t>((bits & ((1u << take) - 1)) << shift);
    bits >>= take;
    pos += take;
    count -= take;
  }
  mWriteBitPos = pos;
  NoteWritten();
}

void Buffer::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

void Buffer::WriteInt16(int16_t value) {
  uint16_t bits = static_cast<uint16_t>(value);
  WriteByte(static_cast<uint8_t>(bits));
  WriteByte(static_cast<uint8_t>(bits >> 8));
}

void Buffer::WriteInt32(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
}

bool Buffer::WriteString(const std::string& text) {
  // A longer length would read back as negative and the bytes as other fields.
  int length = static_cast<int>(std::min(text.size(), static_cast<size_t>(kMaxStringLength)));
  // The length goes first, in bytes, so text may contain zero bytes.
  WriteInt16(static_cast<int16_t>(length));
  WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
  return static_cast<size_t>(length) == text.size();
}

void Buffer::WriteBytes(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) WriteByte(bytes[i]);
}

// --- reading ----------------------------------------------------------------------

uint8_t Buffer::ReadByte() {
  // An unaligned read also needs the next byte, so both must be in the store; otherwise the cursor
  // stays.
  if (!HasWholeByte()) return 0;
  size_t index = static_cast<size_t>(mReadBitPos) / 8;
  int shift = mReadBitPos % 8;
  uint8_t value =
      shift == 0 ? mData[index] : static_cast<uint8_t>((mData[index] >> shift) | (mData[index + 1] << (8 - shift)));
  mReadBitPos += 8;
  return value;
}

uint32_t Buffer::ReadBits(int bitCount, bool isSigned) {
  int count = std::min(bitCount, 32);
  uint32_t result = 0;
  bool lastBit = false;
  int done = 0;
  while (done < count && mReadBitPos >= 0) {
    size_t index = static_cast<size_t>(mReadBitPos) / 8;
    if (index >= mData.size()) break;  // the missing high bits stay 0
    int shift = mReadBitPos % 8;
    int take = std::min(8 - shift, count - done);
    uint32_t chunk = (mData[index] >> shift) & ((1u << take) - 1);
    result |= chunk << done;
    lastBit = (chunk >> (take - 1)) & 1;
    done += take;
    mReadBitPos += take;
  }
  // Copies the field's top bit upward: 3 bits holding 101 become 0xFFFFFFFD, which is -3. At 32
  // bits there is nothing to fill, and a shift by 32 would be undefined.
  if (isSigned && lastBit && count < 32) result |= ~0u << count;
  return result;
}

bool Buffer::ReadBool() { return ReadByte() != 0; }

int16_t Buffer::ReadInt16() {
  // Separate statements fix the order: within one expression the two reads could run either way
  // round.
  uint16_t low = ReadByte();
  uint16_t high = ReadByte();
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

int32_t Buffer::ReadInt32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return static_cast<int32_t>(value);
}

std::string Buffer::ReadString() {
  int length = ReadInt16();
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  // If the data ends early, the text keeps its stated length and its tail is zero bytes.
  ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
  return text;
}

bool Buffer::HasWholeByte() const {
  int64_t pos = mReadBitPos;
  // Rounding up finds the last byte a read touches: from bit 3 that is byte 1, so 2 bytes must
  // exist.
  return pos >= 0 && (pos + 7) / 8 < static_cast<int64_t>(mData.size());
}

void Buffer::ReadBytes(uint8_t* bytes, int count) {
  if (count <= 0) return;
  int done = 0;
  // On a byte boundary the bytes can be copied in one block; otherwise each must be joined from
  // two neighbours.
  if (mReadBitPos >= 0 && mReadBitPos % 8 == 0) {
    size_t start = static_cast<size_t>(mReadBitPos) / 8;
    size_t available = start < mData.size() ? mData.size() - start : 0;
    done = static_cast<int>(std::min(static_cast<size_t>(count), available));
    if (done > 0) std::memcpy(bytes, mData.data() + start, static_cast<size_t>(done));
    mReadBitPos += done * 8;
  } else {
    for (; done < count && HasWholeByte(); ++done) bytes[done] = ReadByte();
  }
  // Past the end every byte reads as 0 and the cursor stays where it is.
  std::memset(bytes + done, 0, static_cast<size_t>(count - done));
}

}  // namespace Kiln
