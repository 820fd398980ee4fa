#pragma once
// Client TCP connections over IPv4: what the HTTP client needs and no more.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One non-blocking client socket.
class TcpConnection {
 public:
  virtual ~TcpConnection() = default;
  // Makes the socket, switched to non-blocking; false when none can be made.
  virtual bool Open() = 0;
  // ipv4 in host byte order. 0 connected, 1 in progress (wait for writing), -1 refused.
  virtual int Connect(uint32_t ipv4, uint16_t port) = 0;
  // 1 ready, 0 time-out, -1 an error on the socket (or a connection that failed).
  virtual int Wait(bool forRead, bool forWrite, int timeoutMs) = 0;
  // Bytes taken; 0 when the socket cannot take any now; -1 when the connection is broken.
  virtual int Send(const char* bytes, int count) = 0;
  // Bytes read; 0 when the peer closed; -1 on an error; -2 when nothing is there yet.
  virtual int Recv(char* bytes, int max) = 0;
  virtual void Close() = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  // A dotted address as it stands, else the host's first IPv4 address (host byte
  // order); nothing when the name does not resolve.
  virtual std::optional<uint32_t> Resolve(const std::string& host) = 0;
  virtual std::unique_ptr<TcpConnection> NewConnection() = 0;
};

// POSIX sockets. Tests use it too, against servers of their own on 127.0.0.1.
std::unique_ptr<Network> CreatePosixNetwork();

}  // namespace platform
