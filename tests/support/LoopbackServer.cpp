/*
 * Runs one HTTP exchange on a background thread: the constructor opens the listening socket and
 * starts Serve, which accepts a client, gathers its request, publishes it and sends the canned
 * reply. The two threads share mStop, which ends the waits, mRequestRead, which says the request
 * is there, and mRequest under mMutex.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace testsupport {

namespace {

constexpr int kStepMs = 20;
constexpr int kLimitMs = 10000;  // no test waits longer than this on the server

// Port 0 lets the kernel pick a free port and getsockname reads back which, so tests running side
// by side don't compete for a number. On failure returns -1 and leaves *port alone.
int ListenOnLoopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

// Waits for fd to be readable, in steps so that stop is noticed; false on time-out or stop.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
  for (int waited = 0; waited < kLimitMs && !stop; waited += kStepMs) {
    pollfd entry{fd, POLLIN, 0};
    // A hang-up or error also makes poll return above 0; the accept or recv that follows finds out
    // which.
    if (poll(&entry, 1, kStepMs) > 0) return true;
  }
  return false;
}

// The request is whole when its headers have ended and the stated body has arrived.
bool RequestComplete(const std::string& request) {
  const size_t end = request.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const size_t length = request.find("Content-Length: ");
  // A match beyond the blank line is body text, not a header.
  if (length == std::string::npos || length > end) return true;
  // 4 skips the blank line's bytes and 16 the header name: with end at 60 and a stated length of
  // 5, the request is whole at 69 bytes.
  return request.size() >= end + 4 + static_cast<size_t>(std::atoi(request.c_str() + length + 16));
}

}  // namespace

LoopbackServer::LoopbackServer(std::string reply, After after) : mReply(std::move(reply)), mAfter(after) {
  // Must come before the thread starts, since Serve reads mListenFd without a lock.
  mListenFd = ListenOnLoopback(&mPort);
  mThread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  mStop = true;
  // Join before closing: Serve may still be polling the descriptor.
  mThread.join();
  if (mListenFd >= 0) close(mListenFd);
}

std::string LoopbackServer::Url(const std::string& path) const { return "127.0.0.1:" + std::to_string(mPort) + path; }

std::string LoopbackServer::Request() {
  for (int waited = 0; waited < kLimitMs && !mRequestRead; waited += kStepMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  // Reached on time-out too; the result is then empty if no request was stored.
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequest;
}

int LoopbackServer::UnusedPort() {
  int port = 0;
  const int fd = ListenOnLoopback(&port);
  if (fd >= 0) close(fd);
  return port;
}

void LoopbackServer::Serve() {
  if (mListenFd < 0 || !WaitReadable(mListenFd, mStop)) return;
  const int client = accept(mListenFd, nullptr, nullptr);
  if (client < 0) return;
  std::string request;
  char chunk[4096];
  while (!RequestComplete(request) && WaitReadable(client, mStop)) {
    const ssize_t got = recv(client, chunk, sizeof chunk, 0);
    // 0 means the client closed, below 0 an error; what has arrived is still published.
    if (got <= 0) break;
    request.append(chunk, static_cast<size_t>(got));
  }
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mRequest = request;
  }
  // Set after the string is stored and before the reply goes out, so Request() needn't wait for
  // the client to finish.
  mRequestRead = true;
  // MSG_NOSIGNAL: without it, a client that has already gone would raise SIGPIPE and end the test
  // process.
  if (!mReply.empty()) send(client, mReply.data(), mReply.size(), MSG_NOSIGNAL);
  if (mAfter == After::HoldOpen) {
    // Until the client closes or the test ends.
    while (WaitReadable(client, mStop) && recv(client, chunk, sizeof chunk, 0) > 0) {}
  }
  close(client);
}

}  // namespace testsupport
