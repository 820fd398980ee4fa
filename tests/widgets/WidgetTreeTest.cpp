// The widget tree: z-order, attachment, the update walk under changes, dirty
// marking, hit testing and the small drawing helpers every widget inherits.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"
#include "support/RecordingWidget.h"
#include "support/StubFont.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::Color;
using Kiln::Rect;
using Kiln::Widget;
using Kiln::WidgetManager;
using testsupport::EventLog;
using testsupport::RecordingWidget;

// These tests build small trees of recording widgets under a widget manager, change them, and
// check the outcome through the child lists, the event log, the dirty flags and the pixels or text
// drawn. A fixture owns the log, the manager and the widgets it makes, while the tree itself holds
// plain pointers to them. Adding, hiding and moving widgets set dirty flags too, so a
// dirty-marking test clears the flags after building its tree and before the change it measures.
// This helper casts each child to the recording type, so it may be used just on containers whose
// direct children are all recording widgets.
std::vector<std::string> Names(Kiln::WidgetContainer& container) {
  std::vector<std::string> names;
  for (Widget* child : container.mChildren) names.push_back(static_cast<RecordingWidget*>(child)->mName);
  return names;
}

// Shared setup for the tree tests. Widgets come from Make and stay owned here whether or not they
// are in the tree, so a test can remove one and go on using its pointer.
class WidgetTreeTest : public ::testing::Test {
 protected:
  // Both rectangles are equal, so points passed to the manager are in the same units as widget
  // positions: (15, 15) lands on a widget placed at (10, 10).
  WidgetTreeTest() { mManager.SetMouseRects(Rect(0, 0, 200, 200), Rect(0, 0, 200, 200)); }

  // The returned pointer stays valid when later calls grow the vector, because the vector holds
  // unique_ptrs and the widgets themselves do not move. The z-order is set here, before the widget
  // is added to a parent, so that it counts when the insertion place is chosen.
  RecordingWidget* Make(const std::string& name, int x, int y, int width, int height, int z = 0) {
    mWidgets.push_back(std::make_unique<RecordingWidget>(name, &mLog, x, y, width, height));
    mWidgets.back()->mZOrder = z;
    return mWidgets.back().get();
  }

  // Resets the manager and the widgets made through Make. A widget a test creates by itself is not
  // reached.
  void ClearDirty() {
    mManager.mDirty = false;
    for (auto& widget : mWidgets) widget->mDirty = false;
  }

  // Names come in the order the widgets were made, not in tree order, and include widgets that are
  // detached or hidden. Expected lists must therefore follow the Make calls. The manager's own
  // flag is not reported.
  std::vector<std::string> Dirty() const {
    std::vector<std::string> names;
    for (const auto& widget : mWidgets) {
      if (widget->mDirty) names.push_back(widget->mName);
    }
    return names;
  }

  // Declared first and so destroyed last: the widgets hold a pointer to it and may still log while
  // they are being torn down.
  EventLog mLog;
  WidgetManager mManager;
  // Declared after the manager: destroyed first, each leaving the tree.
  std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
};

// ---- z-order --------------------------------------------------------------------------

TEST_F(WidgetTreeTest, ChildrenStayInZOrderWithHintsForEqualOrders) {
  auto* a = Make("a", 0, 0, 10, 10, 0);
  auto* b = Make("b", 0, 0, 10, 10, 0);
  auto* c = Make("c", 0, 0, 10, 10, 1);
  auto* d = Make("d", 0, 0, 10, 10, 0);
  auto* e = Make("e", 0, 0, 10, 10, -1);
  // The widget d is added after c but has the lower z-order, so it goes in before c and behind the
  // equal a and b.
  for (auto* w : {a, b, c, d}) mManager.AddChild(w);
  EXPECT_EQ(Names(mManager), (std::vector<std::string>{"a", "b", "d", "c"}));
  mManager.AddChild(e);
  EXPECT_EQ(Names(mManager), (std::vector<std::string>{"e", "a", "b", "d", "c"}));
  // Taken out but still alive, e serves below as a widget that is not a child.
  mManager.RemoveChild(e);

  // The steps build on one another: each expected order starts from the one before. From d, a, b,
  // c, bringing a to the front gives d, b, a, c, since a passes its equal b but stops below c,
  // whose z-order is 1. The last step likewise puts d at the end of the zeros, not after c.
  struct Step {
    std::function<void()> action;
    std::vector<std::string> order;
  } steps[] = {
      {[&] { mManager.SendChildToBack(d); }, {"d", "a", "b", "c"}},
      // Never below a child of lower z-order, however far back it is sent.
      {[&] { mManager.SendChildToBack(c); }, {"d", "a", "b", "c"}},
      {[&] { mManager.BringChildToFront(a); }, {"d", "b", "a", "c"}},
      {[&] { mManager.PlaceChildBehind(a, d); }, {"a", "d", "b", "c"}},
      {[&] { mManager.PlaceChildInFront(a, b); }, {"d", "b", "a", "c"}},
      // A reference that is not a child means the end.
      {[&] { mManager.PlaceChildBehind(d, e); }, {"b", "a", "d", "c"}},
  };
  for (auto& step : steps) {
    step.action();
    EXPECT_EQ(Names(mManager), step.order);
  }
  // The steps above have logged order changes of their own, which would spoil the counts.
  mLog.Clear();
  mManager.BringChildToFront(e);  // not a child: nothing happens
  EXPECT_TRUE(mLog.Matching("e OrderChanged").empty());
  mManager.BringChildToFront(b);
  EXPECT_EQ(mLog.Matching("b OrderChanged").size(), 1u);
}

// ---- attachment ---------------------------------------------------------------------

TEST_F(WidgetTreeTest, AddingAttachesTheWholeSubtreeAndRemovingDetachesIt) {
  auto* screen = Make("screen", 0, 0, 100, 100);
  auto* button = Make("button", 10, 10, 20, 20);
  screen->AddChild(button);
  // A parent that is not attached has no manager to hand on, so the button gets one only when the
  // screen is added.
  EXPECT_EQ(button->mWidgetManager, nullptr);
  mManager.AddChild(screen);
  EXPECT_EQ(screen->mWidgetManager, &mManager);
  EXPECT_EQ(button->mWidgetManager, &mManager);
  EXPECT_EQ(mLog.Matching("button AddedToManager").size(), 1u);
  EXPECT_TRUE(screen->mDirty);

  // A repeated add must not list the widget twice, or it would be walked and drawn twice.
  mManager.AddChild(screen);  // already a child
  EXPECT_EQ(mManager.mChildren.size(), 1u);

  mManager.RemoveChild(screen);
  EXPECT_EQ(screen->mWidgetManager, nullptr);
  EXPECT_EQ(button->mWidgetManager, nullptr);
  EXPECT_EQ(screen->mParent, nullptr);
  EXPECT_EQ(button->mParent, screen);  // the subtree itself stays together
  EXPECT_FALSE(mLog.Matching("screen RemovedFromManager").empty());
  mManager.RemoveChild(screen);  // not a child any more: nothing

  mManager.AddChild(screen);  // and it can come back
  EXPECT_EQ(button->mWidgetManager, &mManager);
}

TEST_F(WidgetTreeTest, AWidgetHasOneParentAndNeverContainsItsAncestors) {
  auto* first = Make("first", 0, 0, 50, 50);
  auto* second = Make("second", 50, 0, 50, 50);
  auto* child = Make("child", 0, 0, 10, 10);
  mManager.AddChild(first);
  mManager.AddChild(second);
  first->AddChild(child);
  // Adding to a second parent takes the child out of the first, with no explicit removal.
  second->AddChild(child);
  EXPECT_TRUE(first->mChildren.empty());
  EXPECT_EQ(child->mParent, second);
  // The widget second is already the child's parent. Accepting it would make each the ancestor of
  // the other, and a walk up or down the tree would never end. Adding a widget to itself is the
  // shortest such loop and is refused as well.
  child->AddChild(second);  // would make a loop
  EXPECT_TRUE(child->mChildren.empty());
  child->AddChild(child);
  EXPECT_TRUE(child->mChildren.empty());
}

TEST_F(WidgetTreeTest, DestroyingAWidgetDetachesItFromItsParentAndItsChildrenFromIt) {
  // Held outside the fixture's list because the test destroys it halfway. The button stays with
  // the fixture and outlives its parent.
  auto screen = std::make_unique<RecordingWidget>("screen", &mLog, 0, 0, 100, 100);
  auto* button = Make("button", 10, 10, 20, 20);
  button->mWantsFocus = true;
  screen->AddChild(button);
  mManager.AddChild(screen.get());
  // The point is inside the button, which covers 10 to 30 both ways. The press gives the manager
  // focus and pressed pointers to it, and the assertions make sure they are set, so that finding
  // them null later means something.
  mManager.MouseDown(15, 15, 1);
  ASSERT_EQ(mManager.mFocusWidget, button);
  ASSERT_EQ(mManager.mPressedWidget, button);

  // Destroying the parent must clear the manager's pointers to the child too, although the child
  // itself lives on.
  screen.reset();
  EXPECT_TRUE(mManager.mChildren.empty());
  EXPECT_EQ(button->mParent, nullptr);
  EXPECT_EQ(button->mWidgetManager, nullptr);
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  EXPECT_EQ(mManager.mPressedWidget, nullptr);
  EXPECT_EQ(mManager.mHoverWidget, nullptr);
  // The held button was released on its way out.
  EXPECT_EQ(mLog.Matching("button MouseUp").size(), 1u);
}

// Uses no fixture because the manager has to die before the widgets: it lives in an inner block
// while they are declared outside. Only the link to the manager is cut; the button keeps its
// parent.
TEST(WidgetManagerLifetimeTest, DestroyingTheManagerDetachesItsTree) {
  EventLog log;
  RecordingWidget screen("screen", &log, 0, 0, 10, 10);
  RecordingWidget button("button", &log, 0, 0, 5, 5);
  screen.AddChild(&button);
  {
    WidgetManager manager;
    manager.AddChild(&screen);
  }
  EXPECT_EQ(screen.mParent, nullptr);
  EXPECT_EQ(screen.mWidgetManager, nullptr);
  EXPECT_EQ(button.mWidgetManager, nullptr);
  EXPECT_EQ(button.mParent, &screen);
}

// ---- update walk --------------------------------------------------------------------

TEST_F(WidgetTreeTest, TheUpdateWalkSurvivesRemovalsAndAdditionsOnTheWay) {
  auto* a = Make("a", 0, 0, 10, 10);
  auto* b = Make("b", 0, 0, 10, 10);
  auto* c = Make("c", 0, 0, 10, 10);
  auto* d = Make("d", 0, 0, 10, 10);
  for (auto* w : {a, b, c}) mManager.AddChild(w);

  // The callback runs while the manager is walking its children, so b leaves the list after a has
  // been visited and before its own turn. It must be skipped without c being lost.
  a->mOnUpdate = [&] { mManager.RemoveChild(b); };  // a sibling after it
  mManager.UpdateFrame();
  EXPECT_EQ(b->mUpdates, 0);
  EXPECT_EQ(c->mUpdates, 1);

  // Here the widget being visited removes itself. Its second update still counts, and the walk
  // must find its way on to c from an entry that is gone.
  a->mOnUpdate = [&] { mManager.RemoveChild(a); };  // itself
  c->mOnUpdate = [&] { mManager.AddChild(d); };     // lands after c: visited now
  mManager.UpdateFrame();
  EXPECT_EQ(a->mUpdates, 2);
  EXPECT_EQ(c->mUpdates, 2);
  EXPECT_EQ(d->mUpdates, 1);
  EXPECT_EQ(Names(mManager), (std::vector<std::string>{"c", "d"}));
}

TEST_F(WidgetTreeTest, UpdateRunsOncePerLogicalUpdateAndFollowsTheFlags) {
  auto* screen = Make("screen", 0, 0, 10, 10);
  auto* inner = Make("inner", 0, 0, 5, 5);
  auto* frozen = Make("frozen", 50, 50, 10, 10);
  auto* frozenChild = Make("frozenChild", 0, 0, 5, 5);
  screen->AddChild(inner);
  frozen->AddChild(frozenChild);
  mManager.AddChild(screen);
  mManager.AddChild(frozen);
  // Flags removed on a widget are gone for its children as well, which is why frozenChild is not
  // updated either.
  frozen->mFlagsRemove = Kiln::WIDGETFLAG_UPDATE;
  inner->mFlagsAdd = Kiln::WIDGETFLAG_MARK_DIRTY;

  mManager.UpdateFrame();
  // Starts from the same root flags as a frame but without beginning a new logical update, so the
  // counts must stay at one.
  Kiln::WidgetFlagSet again(mManager.mRootFlags, mManager.mRootFlags, true);
  mManager.UpdateAll(again);  // a second walk within the same update
  EXPECT_EQ(screen->mUpdates, 1);
  EXPECT_EQ(inner->mUpdates, 1);
  EXPECT_EQ(frozen->mUpdates, 0);
  EXPECT_EQ(frozenChild->mUpdates, 0);

  ClearDirty();
  // The return value tells whether anything needs drawing. The mark on inner climbs to screen,
  // while frozen lies apart at (50, 50) and stays clean.
  EXPECT_TRUE(mManager.UpdateFrame());  // inner marks itself dirty every pass
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"screen", "inner"}));
  EXPECT_EQ(screen->mUpdates, 2);
  inner->mFlagsAdd = 0;
  ClearDirty();
  EXPECT_FALSE(mManager.UpdateFrame());
}

// ---- dirty marking ------------------------------------------------------------------

TEST_F(WidgetTreeTest, MarkingClimbsToTheTopAndSpreadsToOverlappingWidgetsAbove) {
  // The screen covers 20 to 70 and above starts at 60, so they overlap. The button covers just 25
  // to 35 and does not touch above: the spread comes from the parent's rectangle once the mark has
  // climbed to it. The opaque screen hides what is below, so below needs no repaint.
  auto* below = Make("below", 0, 0, 100, 100);
  auto* screen = Make("screen", 20, 20, 50, 50);
  auto* button = Make("button", 5, 5, 10, 10);
  auto* above = Make("above", 60, 60, 50, 50);
  auto* apart = Make("apart", 150, 150, 20, 20);
  auto* hidden = Make("hidden", 0, 0, 200, 200);
  screen->AddChild(button);
  for (auto* w : {below, screen, above, apart, hidden}) mManager.AddChild(w);
  // Must come before the flags are cleared, since hiding a widget marks what it covered. Though it
  // overlaps everything, a hidden widget is not reached by the spread, yet MarkAllDirty does
  // include it.
  hidden->SetVisible(false);

  ClearDirty();
  button->MarkDirty();
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"screen", "button", "above"}));
  EXPECT_TRUE(mManager.mDirty);

  ClearDirty();
  mManager.MarkAllDirty();
  EXPECT_EQ(Dirty().size(), mWidgets.size());
}

TEST_F(WidgetTreeTest, ATransparentWidgetRepaintsBelowDownToTheFirstOpaqueCover) {
  // The panel covers 30 to 90. On the way down, glass covers it but is not opaque, and partial, 40
  // to 60, is too small, so neither ends the search; backdrop does. The panel never touches far,
  // which is repainted only because the backdrop under it is.
  auto* bottom = Make("bottom", 0, 0, 200, 200);
  auto* backdrop = Make("backdrop", 0, 0, 200, 200);
  auto* partial = Make("partial", 40, 40, 20, 20);
  auto* glass = Make("glass", 0, 0, 150, 150);
  auto* panel = Make("panel", 30, 30, 60, 60);
  auto* top = Make("top", 50, 50, 10, 10);
  auto* far = Make("far", 180, 180, 10, 10);
  for (auto* w : {bottom, backdrop, partial, glass, panel, top, far}) mManager.AddChild(w);
  glass->mNotOpaque = true;  // covers everything but paints only some of it
  panel->mHasTransparentParts = true;

  // Down to the backdrop, which covers it all and so hides the bottom; the
  // backdrop's own repaint then reaches everything above it.
  ClearDirty();
  panel->MarkDirty();
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"backdrop", "partial", "glass", "panel", "top", "far"}));
  EXPECT_FALSE(bottom->mDirty);

  // An opaque change with nothing transparent above it repaints only itself.
  ClearDirty();
  // This widget lies within both the panel and the glass, but they are below it and it is opaque,
  // so they stay clean.
  top->MarkDirty();
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"top"}));
  ClearDirty();
  far->MarkDirty();
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"far"}));
}

TEST_F(WidgetTreeTest, HidingMovingAndRemovingRepaintWhatWasCovered) {
  auto* under = Make("under", 0, 0, 50, 50);
  auto* other = Make("other", 100, 100, 50, 50);
  auto* mover = Make("mover", 10, 10, 20, 20);
  for (auto* w : {under, other, mover}) mManager.AddChild(w);

  // The old place is repainted from below; the opaque mover covers the new one.
  ClearDirty();
  // The mover goes from 10 to 30, over under, to 110 to 130, over other. Under shows again and
  // must repaint; other is now behind an opaque widget and need not.
  mover->Move(110, 110);
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"under", "mover"}));

  ClearDirty();
  mover->Move(110, 110);  // unchanged: nothing
  EXPECT_TRUE(Dirty().empty());

  ClearDirty();
  mover->SetVisible(false);
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"other", "mover"}));

  // Shown again before the flags are cleared, so that the removal has something to uncover. The
  // removed widget is marked as well, although it is no longer in the tree.
  mover->SetVisible(true);
  ClearDirty();
  mManager.RemoveChild(mover);
  EXPECT_EQ(Dirty(), (std::vector<std::string>{"other", "mover"}));
}

// ---- hit testing --------------------------------------------------------------------

TEST_F(WidgetTreeTest, HitTestingHonoursInsetsOpacityVisibilityAndFlags) {
  auto* floor = Make("floor", 0, 0, 200, 200);
  auto* inset = Make("inset", 10, 10, 50, 50);
  // Five units off each side leave 15 to 55 as the area that can be hit, with 55 excluded. Local
  // coordinates still count from the widget's own corner, so (16, 16) reads as (6, 6), not (1, 1).
  inset->mInsets = {5, 5, 5, 5};
  auto* ring = Make("ring", 100, 0, 50, 50);
  // The test gets local coordinates: (125, 25) becomes (25, 25), which is refused, and the search
  // goes on to the floor.
  ring->mOpaque = [](int x, int y) { return x < 10 || y < 10; };
  auto* shell = Make("shell", 0, 100, 50, 50);
  shell->mMouseVisible = false;
  // Placed relative to the shell at (0, 100), it covers 60 to 70 across and 110 to 120 down, while
  // the shell ends at 50 across. The search must not skip children because the point misses their
  // parent.
  auto* stray = Make("stray", 60, 10, 10, 10);  // outside its parent's rectangle
  shell->AddChild(stray);
  auto* ghost = Make("ghost", 100, 100, 50, 50);
  auto* ghostChild = Make("ghostChild", 0, 0, 50, 50);
  ghost->AddChild(ghostChild);
  auto* numb = Make("numb", 150, 150, 50, 50);
  auto* numbChild = Make("numbChild", 0, 0, 50, 50);
  numb->AddChild(numbChild);
  numb->mFlagsRemove = Kiln::WIDGETFLAG_ALLOW_MOUSE;
  for (auto* w : {floor, inset, ring, shell, ghost, numb}) mManager.AddChild(w);
  ghost->SetVisible(false);

  struct Case {
    int x, y;
    const char* name;
    int localX, localY;
  } cases[] = {
      {12, 12, "floor", 12, 12},  // inside the rectangle but within the inset
      {16, 16, "inset", 6, 6},       {54, 54, "inset", 44, 44},
      {55, 55, "floor", 55, 55},                                   // the inset's right and bottom are exclusive
      {105, 5, "ring", 5, 5},        {125, 25, "floor", 125, 25},  // the ring refuses its middle
      {10, 110, "floor", 10, 110},                                 // the shell itself cannot be hit...
      {65, 115, "stray", 5, 5},                                    // ...but its child can, even outside it
      {120, 120, "floor", 120, 120},                               // hidden parent, hidden child
      {160, 160, "floor", 160, 160},                               // mouse flag removed for the whole subtree
  };
  for (const Case& c : cases) {
    // Starting at -1 shows up a call that finds a widget but leaves the local coordinates unset.
    int lx = -1, ly = -1;
    Widget* found = mManager.GetWidgetAt(c.x, c.y, &lx, &ly);
    ASSERT_NE(found, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(static_cast<RecordingWidget*>(found)->mName, c.name) << c.x << "," << c.y;
    EXPECT_EQ(lx, c.localX) << c.name;
    EXPECT_EQ(ly, c.localY) << c.name;
  }
  // Outside every widget the answer is null, and callers that do not need local coordinates may
  // pass null for them.
  EXPECT_EQ(mManager.GetWidgetAt(300, 300, nullptr, nullptr), nullptr);

  // A disabled widget is found, and takes the point from everything below it.
  inset->SetDisabled(true);
  // The two lookups differ here: the first returns the disabled widget, the second returns null
  // rather than falling through to the floor.
  EXPECT_EQ(mManager.GetAnyWidgetAt(20, 20, nullptr, nullptr), inset);
  EXPECT_EQ(mManager.GetWidgetAt(20, 20, nullptr, nullptr), nullptr);
}

TEST_F(WidgetTreeTest, IsBelowFollowsDrawingOrder) {
  auto* a = Make("a", 0, 0, 10, 10);
  auto* a1 = Make("a1", 0, 0, 10, 10);
  auto* b = Make("b", 0, 0, 10, 10);
  auto* loose = Make("loose", 0, 0, 10, 10);
  a->AddChild(a1);
  mManager.AddChild(a);
  mManager.AddChild(b);
  // Drawing order is a, a1, b: a parent comes before its children, and its whole subtree before
  // the next sibling. A widget outside the tree is never met, so it is not below anything, while a
  // widget in the tree counts as below it.
  EXPECT_TRUE(mManager.IsBelow(a, a1));
  EXPECT_TRUE(mManager.IsBelow(a1, b));
  EXPECT_FALSE(mManager.IsBelow(b, a1));
  EXPECT_FALSE(mManager.IsBelow(loose, a));
  EXPECT_TRUE(mManager.IsBelow(a, loose));
}

// ---- small operations ---------------------------------------------------------------

TEST_F(WidgetTreeTest, ColourTableReadsBlackPastTheEndAndGrowsOnWrite) {
  auto* w = Make("w", 0, 0, 10, 10);
  // Reading out of range, negative indices included, gives opaque black and must not grow the
  // table. GetColorOr lets the caller choose the fallback instead.
  EXPECT_EQ(w->GetColor(3), Color(0, 0, 0, 255));
  EXPECT_EQ(w->GetColorOr(3, Color::White), Color::White);
  EXPECT_EQ(w->GetColor(-1), Color(0, 0, 0, 255));
  // Writing index 2 makes three entries; the two skipped ones are filled with the same opaque
  // black that reading them gave before.
  w->SetColor(2, Color(1, 2, 3, 4));
  ASSERT_EQ(w->mColors.size(), 3u);
  EXPECT_EQ(w->mColors[0], Color(0, 0, 0, 255));
  EXPECT_EQ(w->GetColor(2), Color(1, 2, 3, 4));
  const int rows[2][3] = {{10, 20, 30}, {40, 50, 60}};
  // Replaces the whole table, so it shrinks from three entries to two, and each row gets an alpha
  // of 255.
  w->SetColorsRGB(rows, 2);
  ASSERT_EQ(w->mColors.size(), 2u);
  EXPECT_EQ(w->GetColor(1), Color(40, 50, 60, 255));
}

TEST_F(WidgetTreeTest, ClickCodesDecodeToButtonAndCount) {
  auto* w = Make("w", 0, 0, 10, 10);
  // The decoded text is button, then count. Positive codes are counts for button 0 and negative
  // ones for button 1, so -2 is a double click of button 1. Code 3 is the exception: one click of
  // button 2, not three of button 0.
  struct Case {
    int code;
    const char* decoded;
  } cases[] = {{1, "0,1"}, {2, "0,2"}, {-1, "1,1"}, {-2, "1,2"}, {3, "2,1"}, {5, "0,5"}};
  for (const Case& c : cases) {
    mLog.Clear();
    w->MouseDown(1, 2, c.code);
    EXPECT_EQ(mLog.Matching("w MouseDownButton"),
              (std::vector<std::string>{std::string("w MouseDownButton 1,2,") + c.decoded}));
  }
}

TEST_F(WidgetTreeTest, CountDigits) {
  auto* w = Make("w", 0, 0, 10, 10);
  // Negative numbers count as one digit whatever their size, so the sign and the digits behind it
  // need handling elsewhere. INT_MAX checks that the count does not overflow on the way to ten.
  const std::pair<int, int> cases[] = {{0, 1},  {9, 1},           {10, 2},       {99, 2},     {100, 3},
                                       {-5, 1}, {1000000000, 10}, {INT_MAX, 10}, {INT_MIN, 1}};
  for (auto [number, digits] : cases) EXPECT_EQ(w->CountDigits(number), digits) << number;
}

TEST_F(WidgetTreeTest, NumbersFromADigitStripIncludingNegativesAndTheExtremes) {
  testsupport::FakeImageHost host;
  // Ten 4 x 6 cells, digit d painted 0xFF0000d0 + d.
  std::vector<uint32_t> strip(40 * 6);
  for (int y = 0; y < 6; ++y) {
    // Each digit gets a colour of its own, so one pixel tells which cell was copied: column 29 is
    // in cell 7 and holds 0xFF0000D7.
    for (int x = 0; x < 40; ++x) strip[static_cast<size_t>(y * 40 + x)] = 0xFF0000D0u + static_cast<uint32_t>(x / 4);
  }
  auto stripImage = testsupport::MakeImage(40, 6, strip);
  auto* w = Make("w", 0, 0, 10, 10);
  // INT_MIN is the hard case, since its positive value does not fit in an int and simply negating
  // it would overflow.
  struct Case {
    int number;
    std::string shown;  // '-' for the bar
  } cases[] = {{0, "0"},
               {7, "7"},
               {10, "10"},
               {1234567890, "1234567890"},
               {INT_MAX, "2147483647"},
               {-5, "-5"},
               {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto screen = testsupport::MakeImage(100, 6, 0xFF000000);
    Kiln::Graphics g(screen.get());
    g.SetColor(Color(255, 255, 255));
    w->DrawNumberFromStrip(&g, c.number, 2, 0, stripImage.get(), 1);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      // Drawing starts at 2, and each cell takes 4 pixels plus 1 of spacing, so the third
      // character starts at 12. The bar takes a full cell as well.
      const int cellX = 2 + static_cast<int>(i) * 5;
      if (c.shown[i] == '-') {
        // The strip has no minus sign, so the bar is painted in the current colour, white here,
        // and leaves the top row alone.
        EXPECT_EQ(testsupport::PixelAt(*screen, cellX + 1, 2), 0xFFFFFFFFu);
        EXPECT_EQ(testsupport::PixelAt(*screen, cellX + 1, 0), 0xFF000000u);
      } else {
        EXPECT_EQ(testsupport::PixelAt(*screen, cellX + 1, 3), 0xFF0000D0u + static_cast<uint32_t>(c.shown[i] - '0'))
            << "digit " << i;
      }
      EXPECT_EQ(testsupport::PixelAt(*screen, cellX + 4, 3), 0xFF000000u) << "spacing " << i;
    }
    // Nothing may be drawn after the last character: for -5 that is column 12.
    EXPECT_EQ(testsupport::PixelAt(*screen, 2 + static_cast<int>(c.shown.size()) * 5, 3), 0xFF000000u);
  }
}

TEST_F(WidgetTreeTest, TextHelpersCentreAndMeasureThroughTheGraphicsFont) {
  testsupport::FakeImageHost host;
  testsupport::StubFont font;  // ascent 8, height 10, 10 pixels a character
  auto screen = testsupport::MakeImage(100, 40, 0xFF000000);
  Kiln::Graphics g(screen.get());
  g.SetFont(&font);
  auto* w = Make("w", 0, 0, 100, 40);

  // Four characters are 40 wide, which leaves 30 on each side of the 100. The 20 is the baseline,
  // so the top is 20 less the ascent of 8.
  EXPECT_EQ(w->DrawCenteredLine(&g, 20, "abcd"), Rect(30, 12, 40, 10));
  EXPECT_EQ(font.mDrawn.back().mX, 30);
  font.mDrawn.clear();
  // The result covers text and shadow together: the text is at (40, 12), 20 by 10, the shadow at
  // (42, 9), and their union runs from 40 to 62 and from 9 to 22. The shadow must be drawn first
  // or it would cover the text.
  const Rect shadowed = w->DrawCenteredLineShadowed(&g, 20, "ab", Color(255, 0, 0), Color(0, 0, 0), {2, -3});
  EXPECT_EQ(shadowed, Rect(40, 9, 22, 13));
  ASSERT_EQ(font.mDrawn.size(), 2u);
  EXPECT_EQ(font.mDrawn[0].mX, 42);
  EXPECT_EQ(font.mDrawn[0].mY, 17);
  EXPECT_EQ(font.mDrawn[0].mColor, Color(0, 0, 0));
  EXPECT_EQ(font.mDrawn[1].mColor, Color(255, 0, 0));

  // Tags are read even when the context has them switched off, which stays so.
  g.mWriteColoredString = false;
  // Only a and b take up room. Were the tag not read, all ten characters would be drawn and the
  // width would be 100.
  EXPECT_EQ(w->DrawTextWithColors(&g, "a^FF0000^b", 0, 20), 20);
  EXPECT_FALSE(g.mWriteColoredString);
  // The text is 70 wide, so it breaks at the space into two lines of 10. The zero height of the
  // rectangle does not limit the result, and measuring must agree with drawing.
  EXPECT_EQ(w->DrawWrappedText(&g, Rect(0, 0, 30, 0), "aaa bbb"), 20);
  EXPECT_EQ(w->MeasureWrappedHeight(&g, 30, "aaa bbb"), 20);
}

}  // namespace
