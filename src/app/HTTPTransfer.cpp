#include "app/HTTPTransfer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "platform/Network.h"
#include "platform/Platform.h"

namespace Kiln {

std::atomic<int> gNextTransferId{1};
HTTPTransfer gHTTPTransfer;

namespace {

constexpr int kReadChunk = 256;  // bytes asked of each receive
// What a reply may hold. Replies to our requests are short; anything past these
// is a broken or hostile server, refused before it costs memory or time.
constexpr size_t kMaxHeaderLineBytes = 8192;
constexpr int kMaxHeaderLines = 100;
constexpr size_t kMaxBodyBytes = 4u << 20;
constexpr int kSocketPollMs = 100;  // a stop is noticed within this time
constexpr int kWaitUntilDoneStepMs = 20;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

platform::TcpConnection& Conn(void* connection) { return *static_cast<platform::TcpConnection*>(connection); }

}  // namespace

HTTPTransfer::HTTPTransfer(platform::Network* network)
    : mTransferId(gNextTransferId++), mGivenNetwork(network), mNetwork(network) {}

HTTPTransfer::~HTTPTransfer() {
  Cancel();
  JoinWorker();
}

// ---- requests ----------------------------------------------------------------------------------

void HTTPTransfer::PostRawRequest(const std::string& url, const std::string& request) {
  SetupRequest(url);
  mRequestText = request;
  LaunchWorker();
}

void HTTPTransfer::SetupRequest(const std::string& url) {
  ClearState();
  mTransferId = gNextTransferId++;
  mUrl = url;
  mStop = false;
  mCancelled = false;
  mResult = RESULT_NOT_COMPLETED;
  mContent.clear();
  mContentLength = 0;
  mPort = 80;
  mScheme.clear();

  size_t hostStart = 0;
  const size_t slashes = url.find("//");
  if (slashes != std::string::npos) {
    mScheme = slashes > 0 ? url.substr(0, slashes - 1) : std::string();
    hostStart = slashes + 2;
  }
  const size_t pathStart = url.find('/', hostStart);
  if (pathStart == std::string::npos) {
    mHost = url.substr(hostStart);
    mPath = "/";
  } else {
    mHost = url.substr(hostStart, pathStart - hostStart);
    mPath = url.substr(pathStart);
  }
  const size_t colon = mHost.find(':');
  if (colon != std::string::npos) {
    mPort = std::atoi(mHost.c_str() + colon + 1);
    mHost.resize(colon);
  }
}

void HTTPTransfer::LaunchWorker() {
  JoinWorker();
  mPending = true;
  // A replay takes the result from the recording and never touches the network.
  if (KilnAppBase* app = CurrentApp(); app != nullptr && app->Demo().mPlayingDemo) return;
  // Without a network of its own, the current platform's, asked afresh each time.
  mNetwork = mGivenNetwork;
  if (mNetwork == nullptr && platform::HasCurrent()) mNetwork = platform::Current().network.get();
  mWorkerRunning = true;
  mWorker = platform::StartThread([this] { RunTransfer(); });
}

void HTTPTransfer::Cancel() {
  mStop = true;
  mCancelled = true;
}

void HTTPTransfer::Finish(int code) {
  mResult = code;
  mStop = true;
}

void HTTPTransfer::ClearState() {
  if (mWorkerRunning) {
    Cancel();
    WaitUntilDone();
  }
  JoinWorker();
  mTransferId = gNextTransferId++;
  mResult = RESULT_NOT_STARTED;
  mRecordedResult = RESULT_NOT_STARTED;
  mContent.clear();
  mStop = false;
  mCancelled = false;
  mPending = false;
  mUrl.clear();
  mRequestText.clear();
  mPath.clear();
}

int HTTPTransfer::QueryResult() {
  SyncResult();
  return mResult;
}

void HTTPTransfer::WaitUntilDone() {
  while (mPending) {
    SyncResult();
    if (mPending) WaitForEnd(kWaitUntilDoneStepMs);
  }
}

bool HTTPTransfer::WaitForEnd(int ms) {
  std::unique_lock<std::mutex> lock(mEndMutex);
  return mEnded.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !mWorkerRunning.load(); });
}

void HTTPTransfer::JoinWorker() {
  if (mWorker.joinable()) mWorker.join();
}

// ---- the demo stream ---------------------------------------------------------------------------

void HTTPTransfer::SyncResult() {
  KilnAppBase* app = CurrentApp();
  if (app == nullptr) return;
  const int result = mResult;
  DemoSession& demo = app->Demo();
  if (demo.mRecordingDemo && result != mRecordedResult) {
    demo.RecordHttpResult(mTransferId, result, result == RESULT_NOT_COMPLETED ? std::string() : mContent);
    mRecordedResult = result;
  } else if (demo.mPlayingDemo) {
    int recorded = 0;
    std::string content;
    if (demo.TakeHttpResult(mTransferId, &recorded, &content)) {
      mContent = content;
      mResult = recorded;
      mRecordedResult = recorded;
      if (recorded != RESULT_NOT_COMPLETED) mPending = false;
    }
  }
}

// ---- the worker --------------------------------------------------------------------------------

bool HTTPTransfer::WaitSocket(void* connection, bool forRead, bool forWrite) {
  while (!mStop) {
    const int ready = Conn(connection).Wait(forRead, forWrite, kSocketPollMs);
    if (ready < 0) {
      Finish(RESULT_SOCKET_ERROR);
      return false;
    }
    if (ready > 0) return true;
  }
  return true;
}

void HTTPTransfer::RunTransfer() {
  std::unique_ptr<platform::TcpConnection> connection = mNetwork ? mNetwork->NewConnection() : nullptr;
  if (!connection || !connection->Open()) Finish(RESULT_SOCKET_ERROR);

  if (!mStop) {
    const std::optional<uint32_t> address = mNetwork->Resolve(mHost);
    if (!address || mPort <= 0 || mPort > 65535) {
      Finish(RESULT_INVALID_ADDR);
    } else {
      const int connected = connection->Connect(*address, static_cast<uint16_t>(mPort));
      if (connected < 0) {
        Finish(RESULT_CONNECT_FAIL);
      } else if (connected > 0 && !WaitSocket(connection.get(), false, true)) {
        Finish(RESULT_CONNECT_FAIL);
      }
    }
  }

  while (!mRequestText.empty() && !mStop) {
    if (!WaitSocket(connection.get(), false, true) || mStop) break;
    const int sent = connection->Send(mRequestText.data(), static_cast<int>(mRequestText.size()));
    if (sent < 0) {
      Finish(RESULT_DISCONNECTED);
      break;
    }
    mRequestText.erase(0, static_cast<size_t>(sent));
  }

  if (!mStop) ReceiveReply(connection.get());

  if (connection) connection->Close();
  if (mCancelled) {
    Finish(RESULT_ABORTED);
  } else if (mResult == RESULT_NOT_COMPLETED) {
    mResult = RESULT_DONE;
  }
  {
    std::lock_guard<std::mutex> lock(mEndMutex);
    mWorkerRunning = false;
    mPending = false;
  }
  mEnded.notify_all();
}

namespace {

// The end of the line starting at start, looking only at bytes not searched
// before: a long line arriving in small pieces is scanned once, not once per piece.
size_t FindLineEnd(const std::string& buffer, size_t start, size_t* scanned) {
  const size_t from = std::max(start, *scanned);
  const size_t end = buffer.find("\r\n", from);
  if (end != std::string::npos) {
    *scanned = 0;
    return end;
  }
  // A CR at the very end may yet be followed by its LF.
  *scanned = buffer.empty() ? 0 : buffer.size() - 1;
  return std::string::npos;
}

}  // namespace

void HTTPTransfer::ReceiveReply(void* connection) {
  std::string buffer;  // received and not yet taken; the front is dropped as it is used
  size_t p = 0;
  bool sawStatus = false, headersDone = false, chunked = false, lengthKnown = false, complete = false;
  int chunkLeft = 0;    // bytes of the current chunk still to come
  int trailerLeft = 0;  // bytes of the CR LF that closes a chunk
  int contentLeft = 0;  // identity body with a length: bytes still to come
  size_t scanned = 0;   // where the search for a line end goes on: bytes before it hold none
  int headerLines = 0;
  // Past a limit nothing of the reply is kept: it is no reply of ours.
  auto refuse = [this] {
    mContent.clear();
    Finish(RESULT_HTTP_ERROR);
  };

  while (!mStop) {
    // Take everything the buffer holds.
    while (!mStop && !complete) {
      const size_t available = buffer.size() - p;
      if (!headersDone) {
        const size_t end = FindLineEnd(buffer, p, &scanned);
        if (end == std::string::npos) {
          if (available > kMaxHeaderLineBytes) refuse();
          break;
        }
        const std::string line = buffer.substr(p, end - p);
        p = end + 2;
        if (++headerLines > kMaxHeaderLines) {
          refuse();
          break;
        }
        if (!sawStatus) {
          sawStatus = true;
          // A reply must open with its status line; anything else is no reply of ours.
          if (!StartsWith(line, "HTTP/1.") || line.size() < 12) {
            Finish(RESULT_HTTP_ERROR);
          } else {
            const std::string code = line.substr(9, 3);
            if (code == "404") {
              Finish(RESULT_NOT_FOUND);
            } else if (code != "200") {
              Finish(RESULT_HTTP_ERROR);
            }
          }
        } else if (line.empty()) {
          headersDone = true;
          contentLeft = mContentLength;
          // A stated length of 0 is a complete, empty body.
          if (!chunked && lengthKnown && mContentLength == 0) complete = true;
        } else if (line == "Transfer-Encoding: chunked") {
          chunked = true;
        } else if (StartsWith(line, "Transfer-Encoding: ")) {
          chunked = line.substr(19) != "identity";
        } else if (StartsWith(line, "Content-Length: ")) {
          const long long length = std::strtoll(line.c_str() + 16, nullptr, 10);
          if (length > static_cast<long long>(kMaxBodyBytes)) {
            refuse();
            break;
          }
          mContentLength = static_cast<int>(std::max(length, 0LL));
          lengthKnown = true;
        }
      } else if (chunked) {
        if (trailerLeft > 0) {
          const int k = std::min(trailerLeft, static_cast<int>(available));
          if (k == 0) break;
          p += static_cast<size_t>(k);
          trailerLeft -= k;
        } else if (chunkLeft == 0) {
          const size_t end = FindLineEnd(buffer, p, &scanned);
          if (end == std::string::npos) {
            if (available > kMaxHeaderLineBytes) refuse();
            break;
          }
          int size = 0;
          // A size line that does not read as a number ends the body, as the last chunk does.
          if (!StringToInt("0x" + Trim(buffer.substr(p, end - p)), &size) || size <= 0) {
            complete = true;
            break;
          }
          if (static_cast<size_t>(size) > kMaxBodyBytes - mContent.size()) {
            refuse();
            break;
          }
          p = end + 2;
          chunkLeft = size;
        } else {
          const int k = std::min(chunkLeft, static_cast<int>(std::min<size_t>(available, 0x7FFFFFFF)));
          if (k == 0) break;
          mContent.append(buffer, p, static_cast<size_t>(k));
          p += static_cast<size_t>(k);
          chunkLeft -= k;
          if (chunkLeft == 0) trailerLeft = 2;
        }
      } else if (!lengthKnown) {
        // No length: the body runs until the server closes.
        if (available > kMaxBodyBytes - mContent.size()) {
          refuse();
          break;
        }
        mContent.append(buffer, p, available);
        p = buffer.size();
        break;
      } else {
        const int k = std::min(contentLeft, static_cast<int>(std::min<size_t>(available, 0x7FFFFFFF)));
        if (k == 0) break;
        mContent.append(buffer, p, static_cast<size_t>(k));
        p += static_cast<size_t>(k);
        contentLeft -= k;
        if (contentLeft == 0) complete = true;
      }
    }
    buffer.erase(0, p);
    scanned = scanned > p ? scanned - p : 0;
    p = 0;
    if (complete || mStop) return;

    if (!WaitSocket(connection, true, false) || mStop) return;
    char chunk[kReadChunk];
    const int got = Conn(connection).Recv(chunk, kReadChunk);
    if (got == -2) continue;
    if (got <= 0) {
      // The server closed (or the connection broke). That ends a body that runs
      // to the close; a reply cut short before its end is a failure, not a success.
      if (!headersDone || chunked || lengthKnown) Finish(RESULT_SOCKET_ERROR);
      return;
    }
    buffer.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace Kiln
