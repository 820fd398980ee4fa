// The buffer's readers on any stored bytes, and a write-then-read round trip of
// fields chosen by the input at whatever bit positions they fall.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Buffer.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads every kind of field from a buffer holding the input.
void ReadAnything(const uint8_t* data, size_t size) {
  // Two buffers hold the same input: ops supplies the choice and size of each read, and stored is
  // the one being tested, so their positions move independently.
  Kiln::Buffer ops;
  ops.SetData(data, static_cast<int>(size));
  Kiln::Buffer stored;
  stored.SetData(data, static_cast<int>(size));
  for (int step = 0; step < 256 && !ops.AtEnd(); ++step) {
    int before = stored.mReadBitPos;
    switch (ops.ReadBits(3, false)) {
      case 0: stored.ReadByte(); break;
      // Widths run from 0 to 63, beyond the 32 bits that RoundTrip keeps to.
      case 1: stored.ReadBits(static_cast<int>(ops.ReadBits(6, false)), ops.ReadBits(1, false) != 0); break;
      case 2: stored.ReadBool(); break;
      case 3: stored.ReadInt16(); break;
      case 4: stored.ReadInt32(); break;
      case 5: {
        std::string text = stored.ReadString();
        Check(text.size() <= static_cast<size_t>(Kiln::Buffer::kMaxStringLength));
        break;
      }
      case 6: {
        // Six bits ask for at most 63 bytes, so the array holds any request.
        uint8_t bytes[64];
        stored.ReadBytes(bytes, static_cast<int>(ops.ReadBits(6, false)));
        break;
      }
      default:
        stored.SeekFront();
        before = 0;
        break;
    }
    // A read may stop early but must not move backwards or past the stored bits: two bytes of
    // input allow position 16 at most. SeekFront is the exception, which is why it resets before
    // to 0.
    Check(stored.mReadBitPos >= before);
    Check(stored.mReadBitPos <= static_cast<int>(size) * 8);
  }
}

// What was written, kept for the comparison: bits is used by kind 1 and text by kind 5.
struct Field {
  int kind;
  uint32_t value;
  int bits;
  std::string text;
};

// Writes fields described by the input, then reads them back.
void RoundTrip(const uint8_t* data, size_t size) {
  Kiln::Buffer ops;
  ops.SetData(data, static_cast<int>(size));
  Kiln::Buffer buffer;
  std::vector<Field> fields;
  while (!ops.AtEnd() && fields.size() < 512) {
    // Braces evaluate from left to right, so the three kind bits are taken before the 32 value
    // bits.
    Field field{static_cast<int>(ops.ReadBits(3, false)), ops.ReadBits(32, false), 0, {}};
    switch (field.kind) {
      case 0: buffer.WriteByte(static_cast<uint8_t>(field.value)); break;
      case 1:
        field.bits = static_cast<int>(field.value % 33);
        field.value = ops.ReadBits(32, false);
        buffer.WriteBits(field.value, field.bits);
        break;
      case 2: buffer.WriteBool(field.value & 1); break;
      case 3: buffer.WriteInt16(static_cast<int16_t>(field.value)); break;
      case 4: buffer.WriteInt32(static_cast<int32_t>(field.value)); break;
      case 5: {
        int length = static_cast<int>(field.value % 40);
        for (int i = 0; i < length; ++i) field.text += static_cast<char>(ops.ReadByte());
        Check(buffer.WriteString(field.text));
        break;
      }
      default:
        // Kinds 6 and 7 become short bit fields of 0 to 7 bits, stored as kind 1 so that the
        // reading loop needs no case for them.
        field.kind = 1;
        field.bits = static_cast<int>(field.value % 8);
        buffer.WriteBits(field.value, field.bits);
        break;
    }
    fields.push_back(field);
  }
  // Bits are rounded up to whole bytes: 35 written bits take (35 + 7) / 8 = 5 bytes.
  Check(static_cast<int>(buffer.mData.size()) == (buffer.mWriteBitPos + 7) / 8);
  Check(buffer.mWrittenBits == buffer.mWriteBitPos);

  for (const Field& field : fields) {
    switch (field.kind) {
      case 0: Check(buffer.ReadByte() == static_cast<uint8_t>(field.value)); break;
      case 1: {
        // Shifting a 32-bit value by 32 is undefined, so the full width has its own mask; 5 bits
        // give 31.
        uint32_t mask = field.bits == 32 ? 0xFFFFFFFFu : ((1u << field.bits) - 1);
        Check(buffer.ReadBits(field.bits, false) == (field.value & mask));
        break;
      }
      case 2: Check(buffer.ReadBool() == ((field.value & 1) != 0)); break;
      case 3: Check(buffer.ReadInt16() == static_cast<int16_t>(field.value)); break;
      case 4: Check(buffer.ReadInt32() == static_cast<int32_t>(field.value)); break;
      case 5: Check(buffer.ReadString() == field.text); break;
    }
  }
  // The end is judged by written bits, not bytes: after 35 bits the last byte still has five
  // unused ones.
  Check(buffer.AtEnd());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The limit also keeps the bit counts, size times 8, well within an int.
  if (size > (1u << 16)) return 0;
  ReadAnything(data, size);
  RoundTrip(data, size);
  return 0;
}
