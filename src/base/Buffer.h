#pragma once
// A growable byte store with independent read and write cursors counted in bits,
// so that whole bytes and runs of single bits mix in one stream. Bit p is bit
// (p mod 8) of byte p / 8, bit 0 being the least significant; values go in least
// significant bit first and multi-byte numbers least significant byte first.
// Reading past the stored data gives zeros, never a fault.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {

class Buffer {
 public:
  // The cursors are ints: the store stops growing at this many bytes (2^31 - 1
  // bits), and writes beyond it are dropped.
  static constexpr int kMaxBytes = 0x7FFFFFFF / 8;
  // The longest string WriteString stores whole: its length prefix is read back
  // as a signed 16-bit number.
  static constexpr int kMaxStringLength = 0x7FFF;

  Buffer() = default;
  virtual ~Buffer() = default;

  // --- state ---
  void Clear();
  void SeekFront();  // the read cursor goes back to the start
  // Replaces the bytes; both cursors keep their values, so callers Clear first.
  // False, storing nothing, when there are more than kMaxBytes.
  bool SetData(const uint8_t* bytes, int count);
  const uint8_t* GetData() const;  // null when empty
  int GetDataLen() const;          // bytes holding valid bits, a partly written last byte included
  bool AtEnd() const;

  // --- writing ---
  void WriteByte(uint8_t value);
  void WriteBits(uint32_t value, int bitCount);  // the low bitCount (0-32) bits
  void WriteBool(bool value);                    // one byte, 1 or 0
  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  // A 16-bit length and the bytes. A string longer than kMaxStringLength is cut
  // to that length, so that the stream still reads back as written; false then.
  bool WriteString(const std::string& text);
  void WriteBytes(const uint8_t* bytes, int count);

  // --- reading ---
  uint8_t ReadByte();
  // bitCount (0-32) bits, the first read becoming bit 0; with isSigned the field
  // is sign-extended from its top bit.
  uint32_t ReadBits(int bitCount, bool isSigned);
  bool ReadBool();
  int16_t ReadInt16();
  int32_t ReadInt32();
  std::string ReadString();
  void ReadBytes(uint8_t* bytes, int count);

  std::vector<uint8_t> mData;
  int mWrittenBits = 0;  // highest write position since Clear, or 8 x bytes after SetData
  int mReadBitPos = 0;
  int mWriteBitPos = 0;

 private:
  // Makes room for count more bits at the write cursor; false when the store is full.
  bool ReserveBits(int count);
  void NoteWritten();
  // True when 8 whole stored bits lie at the read cursor.
  bool HasWholeByte() const;
};

}  // namespace Kiln
