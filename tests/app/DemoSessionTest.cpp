// The demo state on its own: what a recording wrote is what its replay takes
// back, in order; an answer that is not there stops the replay once; a closed
// stream answers nothing; an HTTP result waits for its own transfer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/DemoSession.h"
#include "app/DemoStream.h"

namespace {

struct Session {
  int update = 0;
  Kiln::DemoSession demo{update};
  // Plays back what was recorded, from the first event.
  void Replay() {
    update = 0;
    demo.Play();
    demo.Reader().Rewind();
  }
};

TEST(DemoSessionTest, TheOutsideAnswersOfARecordingAreTakenBackInOrder) {
  Session s;
  s.demo.Record();
  std::string clipboard = "copied";
  bool found = true;
  s.demo.SyncString(clipboard);
  s.demo.RecordAnswer(Kiln::DEMO_FILE_EXISTS, false);
  s.update = 9;  // a later update
  s.demo.SyncBool(found);
  s.demo.RecordHttpResult(7, 2, "reply");

  s.Replay();
  std::string text = "live";
  s.demo.SyncString(text);
  EXPECT_EQ(text, "copied");
  EXPECT_EQ(s.demo.TakeAnswer(Kiln::DEMO_FILE_EXISTS), false);
  s.update = 9;
  bool value = false;
  s.demo.SyncBool(value);
  EXPECT_TRUE(value);

  int result = 0;
  std::string content;
  EXPECT_FALSE(s.demo.TakeHttpResult(8, &result, &content));  // another transfer's: it waits
  ASSERT_TRUE(s.demo.TakeHttpResult(7, &result, &content));
  EXPECT_EQ(result, 2);
  EXPECT_EQ(content, "reply");
  EXPECT_FALSE(s.demo.Failed()) << s.demo.Error();
}

TEST(DemoSessionTest, AnAnswerThatIsNotThereStopsTheReplayAndAClosedStreamAnswersNothing) {
  Session s;
  s.demo.Record();
  s.demo.RecordAnswer(Kiln::DEMO_FILE_WRITE, true);

  s.Replay();
  EXPECT_EQ(s.demo.TakeAnswer(Kiln::DEMO_REGISTRY_WRITE), std::nullopt);
  EXPECT_TRUE(s.demo.Failed());
  EXPECT_TRUE(s.demo.StreamClosed());
  EXPECT_NE(s.demo.Error().find("update 0"), std::string::npos) << s.demo.Error();

  s.Replay();
  s.demo.mUserClosedWindow = true;
  EXPECT_EQ(s.demo.TakeAnswer(Kiln::DEMO_FILE_WRITE), std::nullopt);
  EXPECT_FALSE(s.demo.Failed());
}

TEST(DemoSessionTest, OutsideADemoTheAnswersAreLeftAlone) {
  Session s;
  std::string text(70000, 'x');  // longer than a stream string holds
  s.demo.SyncString(text);
  EXPECT_EQ(text.size(), 70000u);
  EXPECT_EQ(s.demo.mDemoBuffer.GetDataLen(), 0);
}

TEST(DemoSessionTest, ThePointerFollowsTheRecordedMovesAndTheFilePrefixNamesTheFile) {
  Session s;
  s.demo.Record();
  s.demo.RecordInput(platform::InputEvent::MouseMove(300, 200), true);
  EXPECT_EQ(s.demo.Pointer().mX, 300);
  EXPECT_EQ(s.demo.Pointer().mY, 200);

  s.Replay();
  s.demo.SetPointer({});
  ASSERT_TRUE(s.demo.Reader().ReadHeader());
  s.demo.Reader().Consume();
  platform::InputEvent event;
  ASSERT_EQ(s.demo.DecodeInput(&event), Kiln::DemoDecode::kInput);
  EXPECT_EQ(s.demo.Pointer().mX, 300);
  EXPECT_EQ(s.demo.Pointer().mY, 200);

  s.demo.SetFilePrefix("pantry");
  EXPECT_EQ(s.demo.mDemoFileName, "pantry.dmo");
}

}  // namespace
