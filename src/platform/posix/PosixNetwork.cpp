// TCP client sockets over POSIX: non-blocking, waited on with poll.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Network.h"

namespace platform {

namespace {

// Makes IPv4 TCP connections whose socket calls return at once, leaving all waiting to Wait. A
// caller resolves a host to a host-order address, opens a socket, then connects; a result of 1
// means the handshake is still running, and Wait for writing tells how it ended. Send and Recv
// then move whatever the kernel takes or has, possibly less than asked. The descriptor is the only
// state, and -1 in it makes these calls fail.
class PosixTcpConnection final : public TcpConnection {
 public:
  ~PosixTcpConnection() override { Close(); }

  bool Open() override {
    Close();
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    return mFd >= 0;
  }

  int Connect(uint32_t ipv4, uint16_t port) override {
    if (mFd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    if (connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    return errno == EINPROGRESS ? 1 : -1;
  }

  int Wait(bool forRead, bool forWrite, int timeoutMs) override {
    if (mFd < 0) return -1;
    pollfd entry{};
    entry.fd = mFd;
    entry.events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
    const int ready = poll(&entry, 1, timeoutMs);
    // A signal counts as a timeout, so 0 may come back before timeoutMs has passed.
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    // A peer that closed reads as readable (recv then gives 0); an error on the
    // socket, such as a refused connection, is one.
    if ((entry.revents & (POLLERR | POLLNVAL)) != 0) return -1;
    // POLLIN is reported only if forRead asked for it, so a hang-up still passes as ready when
    // unread data can be fetched.
    if (forWrite && (entry.revents & POLLHUP) != 0 && (entry.revents & POLLIN) == 0) return -1;
    // A failed connect can also show as writable; SO_ERROR holds its result, and reading it clears
    // it.
    if (forWrite && !forRead) {
      int error = 0;
      socklen_t size = sizeof error;
      if (getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return -1;
    }
    return 1;
  }

  int Send(const char* bytes, int count) override {
    if (mFd < 0) return -1;
    // MSG_NOSIGNAL: a server that has gone away must not end the process.
    const ssize_t sent = send(mFd, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
  }

  int Recv(char* bytes, int max) override {
    if (mFd < 0) return -1;
    const ssize_t got = recv(mFd, bytes, static_cast<size_t>(max), 0);
    if (got >= 0) return static_cast<int>(got);
    // Nothing to read yet is -2, because 0 already means that the peer closed.
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -2 : -1;
  }

  void Close() override {
    if (mFd >= 0) close(mFd);
    // Without the reset, a second Close could close an unrelated descriptor that got the same
    // number.
    mFd = -1;
  }

 private:
  int mFd = -1;
};

class PosixNetwork final : public Network {
 public:
  std::optional<uint32_t> Resolve(const std::string& host) override {
    in_addr dotted{};
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
      const uint32_t value = ntohl(dotted.s_addr);
      if (value == 0xFFFFFFFFu) return std::nullopt;
      return value;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The lookup blocks the calling thread, and only the first address found is used.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
      return std::nullopt;
    }
    const uint32_t value = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    if (value == 0xFFFFFFFFu) return std::nullopt;
    return value;
  }

  std::unique_ptr<TcpConnection> NewConnection() override { return std::make_unique<PosixTcpConnection>(); }
};

}  // namespace

std::unique_ptr<Network> CreatePosixNetwork() { return std::make_unique<PosixNetwork>(); }

}  // namespace platform
