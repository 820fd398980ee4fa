#pragma once
// An HTTP/1.x client for one complete, caller-built request at a time: it sends
// the request on a worker thread of its own, reads the status line and headers,
// collects the body (identity or chunked) and ends with a result code that the
// caller polls. Results pass through the demo stream, so that a recorded run
// replays them without touching the network.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class Network;
}

namespace Kiln {

class HTTPTransfer {
 public:
  enum Result : int {
    RESULT_DONE = 0,           // the connection ended normally
    RESULT_NOT_STARTED = 1,    // idle
    RESULT_NOT_COMPLETED = 2,  // running
    RESULT_NOT_FOUND = 3,      // status 404
    RESULT_HTTP_ERROR = 4,     // any other status than 200, or no status line
    RESULT_ABORTED = 5,        // cancelled
    RESULT_SOCKET_ERROR = 6,   // no socket, a broken connection, or a reply cut short
    RESULT_INVALID_ADDR = 7,   // host not found
    RESULT_CONNECT_FAIL = 8,
    RESULT_DISCONNECTED = 9,  // send failed
  };

  // network: where connections come from; null takes the current platform's
  // when a transfer starts.
  explicit HTTPTransfer(platform::Network* network = nullptr);
  virtual ~HTTPTransfer();
  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;

  // url names the server: host, optionally a scheme before "//", ":port" and a
  // path. request is sent as it stands: request line, headers, blank line, body.
  void PostRawRequest(const std::string& url, const std::string& request);
  void SetupRequest(const std::string& url);
  void LaunchWorker();
  void Cancel();
  void ClearState();
  int QueryResult();
  void WaitUntilDone();
  // Waits at most ms for a running transfer to end; true when none is running.
  bool WaitForEnd(int ms);

  // Read once QueryResult has left 2.
  const std::string& GetContent() const { return mContent; }

  int mTransferId;
  std::string mRequestText;
  std::string mUrl;
  std::string mScheme;
  std::string mHost;
  int mPort = 80;
  std::string mPath;
  int mContentLength = 0;
  std::string mContent;
  std::atomic<bool> mPending{false};
  std::atomic<bool> mWorkerRunning{false};
  std::atomic<bool> mStop{false};
  std::atomic<bool> mCancelled{false};
  std::atomic<int> mResult{RESULT_NOT_STARTED};
  int mRecordedResult = RESULT_NOT_STARTED;

 private:
  void Finish(int code);
  void SyncResult();
  // Waits on the socket until it is ready, checking for a stop every 100 ms;
  // false (finished with 6) on a socket error. True at once once stopped.
  bool WaitSocket(void* connection, bool forRead, bool forWrite);
  void RunTransfer();
  void ReceiveReply(void* connection);
  void JoinWorker();

  platform::Network* mGivenNetwork;
  platform::Network* mNetwork;  // the one the running transfer uses
  std::thread mWorker;
  std::mutex mEndMutex;
  std::condition_variable mEnded;
};

// Ids of transfers, so that recorded results find their own transfer.
extern std::atomic<int> gNextTransferId;
// The process-wide client (the crash report upload).
extern HTTPTransfer gHTTPTransfer;

}  // namespace Kiln
