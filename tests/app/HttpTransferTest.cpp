// The HTTP client against servers of our own on 127.0.0.1: replies of each kind,
// replies cut short or malformed, refused connections, cancelling, the request
// bytes as sent, the server text's parts, and results through the demo stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DemoStream.h"
#include "app/HTTPTransfer.h"
#include "platform/Network.h"
#include "support/AppFixture.h"
#include "support/LoopbackServer.h"

namespace {

using Kiln::HTTPTransfer;
using testsupport::LoopbackServer;

// The Host line does not match the loopback server on purpose of no check: raw requests go out
// byte for byte, and the tests compare what the server received with this text.
constexpr char kRequest[] = "GET /x HTTP/1.1\r\nHost: here\r\n\r\n";

struct ReplyCase {
  const char* name;
  std::string reply;
  // With HoldOpen the client must find the end, or the fault, in the reply itself, because no
  // close will tell it. With Close the end of the connection is part of the case.
  LoopbackServer::After after;
  // The value QueryResult must give: 0 for a complete 200 reply, 3 for the 404, 6 for a reply cut
  // short, and 4 for the other statuses, malformed first lines and exceeded limits.
  int result;
  // What arrived before a cut stays readable, as "abc" out of 100 promised bytes does, while the
  // rows ending in 3 or 4 leave no content.
  std::string content;
};

// Only the first size line varies; the data behind it is fixed. Sizes are hexadecimal, so "1a"
// matches the 26 letters that follow. A chunk of 5 comes next, and the chunk of size 0 ends the
// body.
std::string Chunked(const std::string& sizeLine) {
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + sizeLine + "\r\n" + std::string(26, 'a') +
         "\r\n5\r\nbbbbb\r\n0\r\n\r\n";
}

class HttpReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(HttpReplyTest, EndsWithTheResultAndBodyOfTheReply) {
  const ReplyCase& c = GetParam();
  LoopbackServer server(c.reply, c.after);
  // Declared before the transfer, which gets only a plain pointer, so the network is destroyed
  // after it.
  auto network = platform::CreatePosixNetwork();
  HTTPTransfer transfer(network.get());
  transfer.PostRawRequest(server.Url("/x"), kRequest);
  transfer.WaitUntilDone();
  EXPECT_EQ(transfer.QueryResult(), c.result);
  EXPECT_EQ(transfer.GetContent(), c.content);
  EXPECT_EQ(server.Request(), kRequest);
}

// Each row runs as a test of its own, named after its first field by the function at the end.
// GoogleTest needs those names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpReplyTest,
    ::testing::Values(
        // The length ends the body; the server need not close.
        ReplyCase{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", LoopbackServer::After::HoldOpen, 0,
                  "hello"},
        ReplyCase{"ZeroLength", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", LoopbackServer::After::HoldOpen, 0, ""},
        ReplyCase{"UntilClose", "HTTP/1.0 200 OK\r\nTransfer-Encoding: identity\r\n\r\nto the end",
                  LoopbackServer::After::Close, 0, "to the end"},
        ReplyCase{"Chunked", Chunked("1a"), LoopbackServer::After::HoldOpen, 0, std::string(26, 'a') + "bbbbb"},
        ReplyCase{"ChunkSizeBlanks", Chunked(" 1A "), LoopbackServer::After::HoldOpen, 0,
                  std::string(26, 'a') + "bbbbb"},
        // A size line with an extension does not read as a number: the body ends there.
        ReplyCase{"ChunkExtension", Chunked("1a;x=y"), LoopbackServer::After::HoldOpen, 0, ""},
        // Any coding but identity is read as chunked.
        ReplyCase{"OtherCodingIsChunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
                  LoopbackServer::After::HoldOpen, 0, "abc"},
        ReplyCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnot", LoopbackServer::After::HoldOpen,
                  3, ""},
        ReplyCase{"Redirect", "HTTP/1.1 302 Found\r\nLocation: /y\r\n\r\n", LoopbackServer::After::HoldOpen, 4, ""},
        ReplyCase{"ServerError", "HTTP/1.1 500 Oops\r\n\r\n", LoopbackServer::After::Close, 4, ""},
        // A reply cut short is a failure, never a finished transfer.
        ReplyCase{"ClosedInsideBody", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", LoopbackServer::After::Close,
                  6, "abc"},
        ReplyCase{"ClosedInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Len", LoopbackServer::After::Close, 6, ""},
        ReplyCase{"ClosedInsideChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
                  LoopbackServer::After::Close, 6, "ab"},
        ReplyCase{"ClosedWithoutReply", "", LoopbackServer::After::Close, 6, ""},
        // A first line that is no status line is no reply.
        ReplyCase{"ShortStatusLine", "HTTP/1.1\r\n\r\nbody", LoopbackServer::After::Close, 4, ""},
        ReplyCase{"NoStatusLine", "hello there\r\nContent-Length: 2\r\n\r\nhi", LoopbackServer::After::Close, 4, ""},
        // Limits: what no reply of ours needs is refused before it costs memory.
        ReplyCase{"HugeLength", "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nabc",
                  LoopbackServer::After::HoldOpen, 4, ""},
        ReplyCase{"HugeChunk", Chunked("7fffffff"), LoopbackServer::After::HoldOpen, 4, ""},
        ReplyCase{"EndlessHeaderLine", "HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'x'),
                  LoopbackServer::After::HoldOpen, 4, ""},
        ReplyCase{"TooManyHeaders",
                  "HTTP/1.1 200 OK\r\n" +
                      [] {
                        std::string lines;
                        // The lines are short, under 2000 bytes together, so it is their number
                        // that gets the reply refused and not the length of a line.
                        for (int i = 0; i < 200; ++i) lines += "X-" + std::to_string(i) + ": y\r\n";
                        return lines;
                      }() +
                      "\r\n",
                  LoopbackServer::After::HoldOpen, 4, ""},
        ReplyCase{"EndlessBodyUntilClose", "HTTP/1.0 200 OK\r\n\r\n" + std::string(5u << 20, 'z'),
                  LoopbackServer::After::Close, 4, ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(HttpTransferTest, SendsALongRequestWhole) {
  // A single send on a socket may take only part of a body this long, so the client has to carry
  // on until the rest is out. Comparing the whole request shows a lost or repeated piece.
  const std::string body(200000, 'z');
  const std::string request = "POST /r HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  auto network = platform::CreatePosixNetwork();
  HTTPTransfer transfer(network.get());
  transfer.PostRawRequest(server.Url(), request);
  transfer.WaitUntilDone();
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_DONE);
  EXPECT_EQ(server.Request(), request);
}

TEST(HttpTransferTest, NobodyListeningIsAFailedConnection) {
  auto network = platform::CreatePosixNetwork();
  HTTPTransfer transfer(network.get());
  // The address is well formed and only the connection fails, which keeps this result apart from
  // the one for a text without a host.
  transfer.PostRawRequest("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()), kRequest);
  transfer.WaitUntilDone();
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_CONNECT_FAIL);
}

TEST(HttpTransferTest, AServerTextWithoutAHostIsNotFound) {
  auto network = platform::CreatePosixNetwork();
  HTTPTransfer transfer(network.get());
  // Scheme, port and path are all present, so the empty host alone decides the result.
  transfer.PostRawRequest("http://:8080/report", kRequest);
  transfer.WaitUntilDone();
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_INVALID_ADDR);
}

TEST(HttpTransferTest, CancelWhileWaitingForTheReplyEndsAsCancelled) {
  // An empty reply on a connection held open leaves the client waiting, so the transfer cannot
  // finish by itself before the cancel.
  LoopbackServer server("", LoopbackServer::After::HoldOpen);
  auto network = platform::CreatePosixNetwork();
  HTTPTransfer transfer(network.get());
  transfer.PostRawRequest(server.Url(), kRequest);
  // Once the server has the full request, the sending is over and the cancel falls into the wait
  // for the reply.
  EXPECT_EQ(server.Request(), kRequest);
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_NOT_COMPLETED);
  transfer.Cancel();
  // The result is read after this wait, when the transfer has ended, and not straight after
  // Cancel.
  transfer.WaitUntilDone();
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_ABORTED);
  transfer.ClearState();
  EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_NOT_STARTED);
}

TEST(HttpTransferTest, TheServerTextGivesSchemeHostPortAndPath) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  // Parts left out get defaults: an empty scheme, port 80 and the path "/". The port does not
  // follow the scheme, so https without a port gives 80 too.
  const Case cases[] = {
      {"example.test", "", "example.test", 80, "/"},
      {"example.test:8080", "", "example.test", 8080, "/"},
      {"http://example.test:8080/crash/report", "http", "example.test", 8080, "/crash/report"},
      {"https://10.1.2.3/a", "https", "10.1.2.3", 80, "/a"},
  };
  // One transfer takes all the rows in turn, so SetupRequest must replace every part: the last row
  // has to turn the 8080 of the row before back into 80.
  HTTPTransfer transfer;
  for (const Case& c : cases) {
    transfer.SetupRequest(c.url);
    EXPECT_EQ(transfer.mScheme, c.scheme) << c.url;
    EXPECT_EQ(transfer.mHost, c.host) << c.url;
    EXPECT_EQ(transfer.mPort, c.port) << c.url;
    EXPECT_EQ(transfer.mPath, c.path) << c.url;
    EXPECT_EQ(transfer.mResult, HTTPTransfer::RESULT_NOT_COMPLETED);
  }
  // ClearState moves the transfer on to a higher id, the number by which the demo stream tells
  // transfers apart.
  const int before = transfer.mTransferId;
  transfer.ClearState();
  EXPECT_GT(transfer.mTransferId, before);
}

class HttpDemoTest : public testsupport::AppFixture {
 protected:
  // The replay test ends with mPlayingDemo still set, so both flags are cleared here, however the
  // test body ended.
  void TearDown() override {
    App().Demo().mRecordingDemo = false;
    App().Demo().mPlayingDemo = false;
  }
};

TEST_F(HttpDemoTest, ARecordedResultIsReplayedForItsOwnTransferWithoutTheNetwork) {
  App().Demo().mRecordingDemo = true;
  App().Demo().mDemoBuffer.Clear();
  App().mUpdateCount = 0;
  // Kept so that the counter can be set back before the replay, giving the replayed transfer the
  // id of the recorded one.
  const int firstId = Kiln::gNextTransferId;
  {
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone", LoopbackServer::After::HoldOpen);
    HTTPTransfer transfer;  // the current platform's network
    transfer.PostRawRequest(server.Url(), kRequest);
    transfer.WaitUntilDone();
    // This has to happen while recording is on, since the replay below depends on the result being
    // in the demo buffer.
    EXPECT_EQ(transfer.QueryResult(), HTTPTransfer::RESULT_DONE);
  }
  App().Demo().mRecordingDemo = false;
  ASSERT_GT(App().Demo().mDemoBuffer.GetDataLen(), 0);

  // The replay: the same ids, and nobody listening anywhere.
  App().Demo().mPlayingDemo = true;
  App().Demo().Reader().Rewind();
  HTTPTransfer other;  // a later id than any recorded
  // The order matters here: "other" was made before the counter goes back and so keeps a later id,
  // while "replayed" is made after it and gets the recorded one.
  Kiln::gNextTransferId = firstId;
  HTTPTransfer replayed;
  // A real attempt on this port would end in RESULT_CONNECT_FAIL, so the finished result and the
  // "done" below can only come from the recording.
  replayed.PostRawRequest("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()), kRequest);
  EXPECT_FALSE(replayed.mWorkerRunning);
  // A result recorded for another transfer stays where it is.
  EXPECT_EQ(other.QueryResult(), HTTPTransfer::RESULT_NOT_STARTED);
  replayed.WaitUntilDone();
  EXPECT_EQ(replayed.QueryResult(), HTTPTransfer::RESULT_DONE);
  EXPECT_EQ(replayed.GetContent(), "done");
  // Asking for the result of "other" while the next record belonged to "replayed" must not count
  // as an error in the stream.
  EXPECT_FALSE(App().Demo().Failed());
}

}  // namespace
