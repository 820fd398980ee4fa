#pragma once
// The one screen change of the game: fades to black over 100 ticks, swaps the
// screens at the midpoint (removes, then adds), fades back in over the next 100
// ticks and removes itself, giving the new screen the focus. At the midpoint,
// while the screen is black, it also starts the level and loads the scenes of
// the screen being entered: the screens it changes between stand above it, so
// it asks the screen host to ready them.
#include <vector>

#include "widgets/Widget.h"

namespace Kiln {

class ScreenHost;

class BoardTransition : public Widget {
 public:
  static constexpr int kSwapTick = 100;
  static constexpr int kEndTick = 200;

  explicit BoardTransition(ScreenHost* app);
  ~BoardTransition() override;

  void Reset();
  // A change of screen starts afresh: the widgets added and removed at the
  // swap, and the one that gets the keyboard at the end (may be null).
  void Start(const std::vector<Widget*>& add, const std::vector<Widget*>& remove, Widget* target);
  // The change under way leads to `target` alone instead, leaving these too.
  void LeadInstead(Widget* target, const std::vector<Widget*>& alsoRemove);
  // Only the fade-in is seen: the swap comes two updates later.
  void SkipFadeOut() { mTick = kSwapTick - 2; }
  void Update() override;
  void Draw(Graphics* g) override;

  // The black overlay's alpha at tick t: up to 255 at the swap, back to 0 at the end.
  static int OverlayAlpha(int tick);
  // The progress strip's cel for a loading frame: the last cel stays once passed.
  static int ProgressCel(int frame, int celCount);

  int Tick() const { return mTick; }
  Widget* Target() const { return mTarget; }
  const std::vector<Widget*>& RemoveList() const { return mRemoveList; }

 private:
  ScreenHost* mApp;
  int mTick = 0;
  std::vector<Widget*> mAddList;     // not owned
  std::vector<Widget*> mRemoveList;  // not owned
  Widget* mTarget = nullptr;         // kept after the end, until the next Reset

  void Midpoint();
  void End();
  void SwapScreens();
  void DrawLoadingPicture(Graphics* g);
  void DrawLoadingBar(Graphics* g);
  void DrawLoadingText(Graphics* g);
};

}  // namespace Kiln
