#pragma once
// A customer in the dining room, and the scene actor that looks like one. This
// holds what the customer's animation needs: its type (an animation set of the
// level), where it stands, which animation and frame it shows, and the anger
// and leaving states that change how it looks and whether it can be pointed at.
#include <memory>
#include <string>

#include "game/comics/ComicsHost.h"

namespace Kiln {

class Graphics;
class Image;
class DiningRoom;
class PersonAnime;

// Opacity of the red anger tint after `ticks` ticks of anger: it rises over 50
// ticks, holds for 50 and is gone by tick 200.
int AngerTintAlpha(int ticks);

class Person {
 public:
  static constexpr int kAngerTicks = 200;
  static constexpr int kBoxWidth = 140;
  static constexpr int kBoxHeight = 200;
  static constexpr int kEditorColumnWidth = 150;

  Person(const DiningRoom* room, int type) : mRoom(room), mType(type) {}

  // One tick: the frame moves on when its time is up; an animation that ends
  // falls back to the idle loop (every animation loops in the editor).
  void UpdateAnime();
  // Starts animation n at its first frame; an index the set lacks changes nothing.
  void SetAnime(int n);
  bool HitTest(int x, int y) const;
  // coffeeCarried: a guest at the table the cup is carried over shows green.
  void Draw(Graphics* g, bool coffeeCarried) const;

  // The set of the person's type; null when the type is outside the level's list.
  const PersonAnime* Anime() const;
  // The picture of the current frame; null when there is none to draw.
  Image* FrameImage() const;

  const DiningRoom* mRoom;  // not owned
  int mType;                // index into the catalogues' mPersonAnimes
  bool mAngry = false;
  int mX = 100;
  int mY = 0;
  bool mLeaving = false;
  int mLeaveTicks = 0;
  int mAnime = 0;
  int mFrame = 0;
  int mAngryTicks = 0;
  int mTableIndex = -1;  // index into the level's mTables; -1 when not seated
  bool mFlipped = false;
  int mFrameTicks = 0;
  float mMood = 100.0f;
  float mMoodGoal = -1.0f;  // raised by a served coffee; -1 until then

 private:
  bool EditorMode() const;
  bool Shaken() const;
  bool IsCoffeeTarget(bool coffeeCarried) const;
  // The picture at the unshaken place: mirrored and centred when flipped.
  void DrawPlain(Graphics* g, Image* image, int x, int y) const;
};

// A customer shown by a scene: a person of the named type standing in a scene
// node, which the scene animates and draws through the figure interface.
class PersonFigure : public ComicsFigure {
 public:
  PersonFigure(const DiningRoom* room, int type) : mPerson(room, type) {}

  void SetAnime(int state) override { mPerson.SetAnime(state); }
  void UpdateAnime() override { mPerson.UpdateAnime(); }
  Image* GetFrameImage() override { return mPerson.FrameImage(); }

  Person mPerson;
};

}  // namespace Kiln
