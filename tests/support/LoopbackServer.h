#pragma once
// A one-connection HTTP server on 127.0.0.1 for tests of the HTTP client: it
// accepts one client, reads its request (headers and a Content-Length body), sends
// a canned reply and closes, or holds the connection open until the client goes.
// Every wait is bounded, so a test that goes wrong ends instead of hanging.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
 public:
  enum class After { Close, HoldOpen };
  explicit LoopbackServer(std::string reply, After after = After::Close);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return mPort; }
  std::string Url(const std::string& path = "") const;
  // The request as received; waits (bounded) for the server to have read it.
  std::string Request();

  // A port on 127.0.0.1 where nobody listens.
  static int UnusedPort();

 private:
  void Serve();

  std::string mReply;
  After mAfter;
  int mListenFd = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<bool> mRequestRead{false};
  std::mutex mMutex;
  std::string mRequest;
  std::thread mThread;
};

}  // namespace testsupport
