/*
 * Runs a screen change on one tick counter, which Update advances and Draw reads to choose the
 * overlay's darkness and the loading picture's phase. Start stores the widget lists and the
 * target; nothing is added or removed until the tick reaches the swap, where the host does its
 * work first and the lists are applied after it. From then on the transition holds the focus
 * itself, and End passes it to the target. The widgets are borrowed, so they must outlive the
 * change.
 */
#include "game/screens/BoardTransition.h"

#include <algorithm>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

BoardTransition::BoardTransition(ScreenHost* app) : mApp(app) { mFlagsAdd |= WIDGETFLAG_MARK_DIRTY; }

BoardTransition::~BoardTransition() { Reset(); }

void BoardTransition::Reset() {
  mTick = 0;
  mTarget = nullptr;
  mAddList.clear();
  mRemoveList.clear();
}

void BoardTransition::Start(const std::vector<Widget*>& add, const std::vector<Widget*>& remove, Widget* target) {
  Reset();
  mAddList = add;
  mRemoveList = remove;
  mTarget = target;
}

// The tick runs on and the earlier removals are kept, while the widgets to add are replaced. It
// has to come before the lists are applied at the swap; later it would only move the final focus.
void BoardTransition::LeadInstead(Widget* target, const std::vector<Widget*>& alsoRemove) {
  mAddList = {target};
  mTarget = target;
  mRemoveList.insert(mRemoveList.end(), alsoRemove.begin(), alsoRemove.end());
}

// Integer steps: tick 50 gives 127, tick 100 gives 255, tick 150 gives -127 + 255 = 128, and tick
// 200 gives 0.
int BoardTransition::OverlayAlpha(int tick) {
  return tick <= kSwapTick ? tick * 255 / 100 : (kSwapTick - tick) * 255 / 100 + 255;
}

int BoardTransition::ProgressCel(int frame, int celCount) {
  if (celCount <= 0) return 0;
  return std::clamp(frame, 0, celCount - 1);
}

// ---- per tick ------------------------------------------------------------------------------

void BoardTransition::Update() {
  Widget::Update();
  ++mTick;
  if (mTick == kSwapTick)
    Midpoint();
  else if (mTick == kEndTick)
    End();
}

void BoardTransition::Midpoint() {
  // The host goes first because the lists are read only afterwards: a LeadInstead made during this
  // call still decides the swap.
  mApp->ScreenChangeMidpoint();
  SwapScreens();
}

void BoardTransition::SwapScreens() {
  WidgetManager* manager = &mApp->Widgets();
  for (Widget* widget : mRemoveList) {
    // A widget listed twice, or already gone from the manager, is passed over here.
    if (widget != nullptr && manager->HasChild(widget)) manager->RemoveChild(widget);
  }
  for (Widget* widget : mAddList) {
    if (widget != nullptr) manager->AddChild(widget);
  }
  // The new screen takes no keys while it fades in.
  manager->BringChildToFront(this);
  manager->SetFocusWidget(this);
}

void BoardTransition::End() {
  WidgetManager* manager = &mApp->Widgets();
  manager->RemoveChild(this);
  // The target is read after the removal, so RemoveChild must not destroy the transition.
  if (mTarget != nullptr) manager->SetFocusWidget(mTarget);
  mApp->ScreenChangeEnded();
}

// ---- drawing ---------------------------------------------------------------------------------

void BoardTransition::Draw(Graphics* g) {
  g->SetColor(Color(0, 0, 0, OverlayAlpha(mTick)));
  // The colour set above is still black; with colorizing off it does not tint the pictures drawn
  // next.
  g->SetColorizeImages(false);
  g->FillRect(0, 0, 800, 600);
  if (mApp->ScreenChangeShowsLoadingPicture()) DrawLoadingPicture(g);
  const LevelDoor* level = mApp->Door();
  if (level != nullptr && level->View().mFrozen) DrawLoadingBar(g);
}

// Three phases: the first picture shrinks from double size while fading in (tick 25: scale 1.5,
// alpha 127), stands still with the text, then a second one grows from nothing while fading out
// (tick 125: scale 1.0, alpha 128). After tick 150 nothing is drawn.
void BoardTransition::DrawLoadingPicture(Graphics* g) {
  const int t = mTick;
  auto zoom = [g](Image* image, float scale, int alpha) {
    if (image == nullptr) return;
    Transform transform;
    transform.Scale(scale, scale);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, std::clamp(alpha, 0, 255)));
    g->DrawImageTransformF(image, transform, 400.0f, 300.0f);
    g->SetColorizeImages(false);
  };
  if (t <= 50) {
    zoom(IMAGE_PROGRESS_BAR_1, 2.0f - static_cast<float>(t) / 50.0f, t * 255 / 50);
  } else if (t <= 99) {
    if (IMAGE_PROGRESS_BAR_1 != nullptr) {
      g->DrawImage(IMAGE_PROGRESS_BAR_1, 400 - IMAGE_PROGRESS_BAR_1->GetWidth() / 2,
                   300 - IMAGE_PROGRESS_BAR_1->GetHeight() / 2);
    }
    DrawLoadingText(g);
  } else if (t <= 150) {
    zoom(IMAGE_PROGRESS_BAR_13, static_cast<float>(2 * t - 200) / 50.0f, (100 - t) * 255 / 50 + 255);
  }
}

void BoardTransition::DrawLoadingBar(Graphics* g) {
  Image* bar = IMAGE_PROGRESS_BAR;
  if (bar == nullptr) return;
  const LevelView level = mApp->Door()->View();
  g->SetColor(Color::White);
  const int columns = std::max(1, bar->mNumCols);
  const int cel = ProgressCel(level.mLoadingFrame, columns * std::max(1, bar->mNumRows));
  // Half of one cel's width centres it: a 400 pixel strip of 4 columns starts at 400 - 50 = 350.
  g->DrawImageCel(bar, 400 - bar->GetWidth() / (2 * columns), 300 - bar->GetHeight() / 2, cel);
  DrawLoadingText(g);
}

void BoardTransition::DrawLoadingText(Graphics* g) {
  const int barHeight = IMAGE_PROGRESS_BAR != nullptr ? IMAGE_PROGRESS_BAR->GetHeight() : 0;
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(4), 400, 325 + barHeight / 2, Color::White, 0);
}

}  // namespace Kiln
