// HTTP replies from a server that says anything: the input is the reply, served
// in pieces whose sizes the input's first byte chooses. The transfer must end,
// with a known result and a body within the client's limits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/HTTPTransfer.h"
#include "platform/Network.h"

namespace {

// Feeds the fuzz input to a transfer through a fake network, so no real socket is needed. The
// entry point hands the network the reply bytes and a piece size, and the network passes both to
// the connection it makes. Everything but Recv answers at once with a fixed result. Both classes
// only borrow the input, which must outlive them.
class ScriptedConnection : public platform::TcpConnection {
 public:
  ScriptedConnection(const uint8_t* data, size_t size, size_t piece) : mData(data), mSize(size), mPiece(piece) {}
  bool Open() override { return true; }
  int Connect(uint32_t, uint16_t) override { return 0; }
  int Wait(bool, bool, int) override { return 1; }
  int Send(const char*, int count) override { return count; }
  int Recv(char* bytes, int max) override {
    // Zero stands for the server closing the connection, once all bytes are served.
    if (mPos >= mSize) return 0;
    const size_t n = std::min({mPiece, mSize - mPos, static_cast<size_t>(max)});
    std::memcpy(bytes, mData + mPos, n);
    mPos += n;
    return static_cast<int>(n);
  }
  void Close() override {}

 private:
  const uint8_t* mData;
  size_t mSize, mPiece, mPos = 0;
};

class ScriptedNetwork : public platform::Network {
 public:
  ScriptedNetwork(const uint8_t* data, size_t size, size_t piece) : mData(data), mSize(size), mPiece(piece) {}
  std::optional<uint32_t> Resolve(const std::string&) override { return 0x7F000001u; }
  std::unique_ptr<platform::TcpConnection> NewConnection() override {
    // A new connection starts at position 0, so a reconnect gets the whole reply again.
    return std::make_unique<ScriptedConnection>(mData, mSize, mPiece);
  }

 private:
  const uint8_t* mData;
  size_t mSize, mPiece;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Between 1 and 97; a piece of 0 would look like a close. First byte 200 gives 7, so 20 reply
  // bytes arrive as 7, 7, 6.
  const size_t piece = 1 + data[0] % 97;
  ScriptedNetwork network(data + 1, size - 1, piece);
  Kiln::HTTPTransfer transfer(&network);
  transfer.PostRawRequest("http://127.0.0.1/report", "GET /report HTTP/1.1\r\nHost: here\r\n\r\n");
  transfer.WaitUntilDone();
  const int result = transfer.QueryResult();
  // After the wait, a transfer still marked as not completed counts as a failure too.
  if (result < Kiln::HTTPTransfer::RESULT_DONE || result > Kiln::HTTPTransfer::RESULT_DISCONNECTED ||
      result == Kiln::HTTPTransfer::RESULT_NOT_COMPLETED) {
    __builtin_trap();
  }
  if (transfer.GetContent().size() > size) __builtin_trap();
  return 0;
}
