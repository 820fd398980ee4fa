#include "base/Buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::Buffer;

std::vector<uint8_t> Bytes(const Buffer& buffer) {
  const uint8_t* data = buffer.GetData();
  return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + buffer.GetDataLen());
}

TEST(Buffer, BitsThenByteShareBytesWithoutGaps) {
  Buffer buffer;
  buffer.WriteBits(5, 3);
  buffer.WriteByte(0xFF);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xFD, 0x07}));
  EXPECT_EQ(buffer.mWrittenBits, 11);
  EXPECT_EQ(buffer.GetDataLen(), 2);

  EXPECT_EQ(buffer.ReadBits(3, false), 5u);
  EXPECT_EQ(buffer.ReadByte(), 0xFF);
  EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, StoredLayoutOfNumbersAndStrings) {
  struct Case {
    const char* what;
    void (*write)(Buffer&);
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"int16 0x1234", [](Buffer& b) { b.WriteInt16(0x1234); }, {0x34, 0x12}},
      {"int32 1", [](Buffer& b) { b.WriteInt32(1); }, {0x01, 0x00, 0x00, 0x00}},
      {"int32 -2", [](Buffer& b) { b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"string abc", [](Buffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
      {"bools",
       [](Buffer& b) {
         b.WriteBool(true);
         b.WriteBool(false);
       },
       {0x01, 0x00}},
      {"32 bits", [](Buffer& b) { b.WriteBits(0x89ABCDEF, 32); }, {0xEF, 0xCD, 0xAB, 0x89}},
      {"only the low bits", [](Buffer& b) { b.WriteBits(0xFFFFFFFF, 4); }, {0x0F}},
      {"zero bits", [](Buffer& b) { b.WriteBits(0xFFFFFFFF, 0); }, {}},
  };
  for (const Case& c : cases) {
    Buffer buffer;
    c.write(buffer);
    EXPECT_EQ(Bytes(buffer), c.bytes) << c.what;
  }
}

// Every kind of field written after 0-7 stray bits reads back the same: whole
// bytes at odd bit positions are exactly 8 single bits.
TEST(Buffer, EveryFieldRoundTripsAtEveryBitOffset) {
  const std::string text = "Caf\xE9 au lait";
  for (int offset = 0; offset < 8; ++offset) {
    Buffer buffer;
    buffer.WriteBits(0x55, offset);
    buffer.WriteByte(0xA5);
    buffer.WriteInt16(-12345);
    buffer.WriteBits(0x1FFFF, 17);
    buffer.WriteInt32(-2147483647 - 1);
    buffer.WriteBool(true);
    buffer.WriteString(text);
    buffer.WriteBits(0x2, 3);
    const uint8_t raw[] = {0x00, 0xFF, 0x80};
    buffer.WriteBytes(raw, 3);
    buffer.WriteBits(0xDEADBEEF, 32);

    SCOPED_TRACE(offset);
    EXPECT_EQ(buffer.ReadBits(offset, false), 0x55u & ((1u << offset) - 1));
    EXPECT_EQ(buffer.ReadByte(), 0xA5);
    EXPECT_EQ(buffer.ReadInt16(), -12345);
    EXPECT_EQ(buffer.ReadBits(17, false), 0x1FFFFu);
    EXPECT_EQ(buffer.ReadInt32(), -2147483647 - 1);
    EXPECT_TRUE(buffer.ReadBool());
    EXPECT_EQ(buffer.ReadString(), text);
    EXPECT_EQ(buffer.ReadBits(3, true), 2u);
    uint8_t back[3] = {};
    buffer.ReadBytes(back, 3);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
    EXPECT_EQ(buffer.ReadBits(32, false), 0xDEADBEEFu);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.mReadBitPos, buffer.mWriteBitPos);
    EXPECT_EQ(static_cast<int>(buffer.mData.size()), (buffer.mWriteBitPos + 7) / 8);
  }
}

TEST(Buffer, SignedBitFieldsExtendTheirTopBit) {
  Buffer buffer;
  buffer.WriteBits(0xF, 4);
  buffer.WriteBits(0xF, 4);
  buffer.WriteBits(0x3, 3);
  buffer.WriteBits(0x80000000u, 32);
  EXPECT_EQ(buffer.ReadBits(4, true), 0xFFFFFFFFu);
  EXPECT_EQ(buffer.ReadBits(4, false), 15u);
  EXPECT_EQ(buffer.ReadBits(3, true), 3u);  // top bit 0: no extension
  EXPECT_EQ(buffer.ReadBits(32, true), 0x80000000u);
}

TEST(Buffer, EmptyBufferReadsZeros) {
  Buffer buffer;
  EXPECT_TRUE(buffer.AtEnd());
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetDataLen(), 0);
  EXPECT_EQ(buffer.ReadByte(), 0);
  EXPECT_EQ(buffer.mReadBitPos, 0);
  EXPECT_EQ(buffer.ReadInt32(), 0);
  EXPECT_FALSE(buffer.ReadBool());
  EXPECT_EQ(buffer.ReadString(), "");
  EXPECT_EQ(buffer.ReadBits(32, true), 0u);
  EXPECT_EQ(buffer.mReadBitPos, 0);
}

TEST(Buffer, ReadingPastTheEndGivesZerosAndStopsAtTheData) {
  // A byte needs 8 whole stored bits: with 7 left it reads 0 and does not move.
  Buffer odd;
  odd.WriteByte(0xFF);
  EXPECT_EQ(odd.ReadBits(1, false), 1u);
  EXPECT_EQ(odd.ReadByte(), 0);
  EXPECT_EQ(odd.mReadBitPos, 1);

  // Multi-byte numbers keep the bytes that exist.
  Buffer two;
  two.WriteInt16(0x2211);
  EXPECT_EQ(two.ReadInt32(), 0x2211);

  // Bytes off a byte boundary: the whole ones that exist, then zeros.
  Buffer bytes;
  bytes.WriteBits(1, 1);
  bytes.WriteByte(0xAB);
  bytes.WriteBits(0x7F, 7);
  uint8_t out[3] = {9, 9, 9};
  EXPECT_EQ(bytes.ReadBits(1, false), 1u);
  bytes.ReadBytes(out, 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0xAB, 0x00, 0x00}));
  EXPECT_EQ(bytes.mReadBitPos, 9);

  // Bits: what exists, the rest 0, the cursor only over what was read. Bits past
  // the written length inside the last byte read as 0.
  Buffer bits;
  bits.WriteBits(0x5, 3);
  EXPECT_EQ(bits.ReadBits(12, false), 0x5u);
  EXPECT_EQ(bits.mReadBitPos, 8);
  EXPECT_TRUE(bits.AtEnd());
}

TEST(Buffer, StringLengthPrefixEdges) {
  // A length prefix 0xFFFF is negative: empty, and only the prefix is consumed.
  Buffer negative;
  const uint8_t prefix[] = {0xFF, 0xFF, 'a', 'b'};
  negative.SetData(prefix, 4);
  EXPECT_EQ(negative.ReadString(), "");
  EXPECT_EQ(negative.mReadBitPos, 16);

  // A prefix promising more than is stored: full length, missing bytes 0.
  Buffer shortData;
  const uint8_t partial[] = {0x05, 0x00, 'h', 'i'};
  shortData.SetData(partial, 4);
  EXPECT_EQ(shortData.ReadString(), std::string("hi\0\0\0", 5));
}

TEST(Buffer, OverlongStringIsCutSoTheStreamStillReadsBack) {
  Buffer buffer;
  std::string longText(40000, 'q');
  longText[Buffer::kMaxStringLength - 1] = 'z';
  EXPECT_FALSE(buffer.WriteString(longText));
  buffer.WriteInt32(77);
  EXPECT_TRUE(buffer.WriteString("ok"));

  EXPECT_EQ(buffer.ReadString(), longText.substr(0, Buffer::kMaxStringLength));
  EXPECT_EQ(buffer.ReadInt32(), 77);
  EXPECT_EQ(buffer.ReadString(), "ok");
  EXPECT_TRUE(buffer.AtEnd());
}

TEST(Buffer, ClearSeekFrontAndSetData) {
  Buffer buffer;
  buffer.WriteBits(0xABC, 12);
  EXPECT_EQ(buffer.GetDataLen(), 2);
  buffer.ReadByte();
  buffer.SeekFront();
  EXPECT_EQ(buffer.mReadBitPos, 0);
  EXPECT_EQ(buffer.mWriteBitPos, 12);

  // SetData keeps both cursors.
  buffer.ReadByte();
  const uint8_t four[] = {1, 2, 3, 4};
  buffer.SetData(four, 4);
  EXPECT_EQ(buffer.mReadBitPos, 8);
  EXPECT_EQ(buffer.ReadByte(), 2);

  buffer.Clear();
  EXPECT_EQ(buffer.mReadBitPos, 0);
  EXPECT_EQ(buffer.mWriteBitPos, 0);
  EXPECT_EQ(buffer.GetData(), nullptr);
  buffer.SetData(four, 4);
  EXPECT_EQ(buffer.mWrittenBits, 32);
  EXPECT_FALSE(buffer.AtEnd());
  EXPECT_EQ(buffer.ReadInt32(), 0x04030201);
}

// SetData with fewer bytes than the write cursor has passed (no Clear first) must
// not send the next write outside the store.
TEST(Buffer, WriteAfterShrinkingSetDataStaysInsideTheStore) {
  Buffer buffer;
  buffer.WriteInt32(-1);
  const uint8_t one[] = {0x42};
  buffer.SetData(one, 1);
  buffer.WriteBits(1, 1);
  buffer.WriteByte(0x81);
  ASSERT_EQ(buffer.mData.size(), 6u);
  EXPECT_EQ(buffer.mData[0], 0x42);
  EXPECT_EQ(buffer.mData[4], 0x03);  // bit 32 from WriteBits, bits 33-40 from the byte
  EXPECT_EQ(buffer.mData[5], 0x01);
  EXPECT_EQ(buffer.mWrittenBits, 41);
}

}  // namespace
