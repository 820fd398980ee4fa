/*
 * Keeps a tree of widgets in drawing order and runs the walks over it: update, smooth update, draw
 * and hit test. Adding a child links it to its parent and, if the container is attached, to the
 * manager; removal runs the callbacks while those links still stand and cuts them afterwards.
 * Dirty marks climb to the topmost container, where overlapping siblings are marked too. The
 * update and draw walks carry one shared WidgetFlagSet down, so a container puts back the flag
 * words it changed before returning. Removal and reordering go through EraseChild, which keeps a
 * running update's iterator valid.
 */
#include "widgets/WidgetContainer.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

enum { kHintEnd, kHintStart, kHintBehind, kHintInFront };

// Only widgets are ever children, so anything with a parent is a widget.
Widget* AsChild(WidgetContainer* container) { return static_cast<Widget*>(container); }

}  // namespace

// ---- construction and teardown ----------------------------------------------------

WidgetContainer::WidgetContainer() : mUpdateIterator(mChildren.end()) {}

WidgetContainer::~WidgetContainer() {
  // Widgets and the manager detach their own trees before this runs; what is left
  // only needs its back pointer cut.
  for (Widget* child : mChildren) child->mParent = nullptr;
  mChildren.clear();
}

// ---- geometry and the child list ----------------------------------------------------

Rect WidgetContainer::GetBounds() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Overlaps(WidgetContainer* other) {
  const Rect a = GetBounds();
  const Rect b = other->GetBounds();
  // Computed in 64 bits because position plus size may exceed int. The comparisons are strict, so
  // rectangles that merely touch do not overlap: with a at 0 and 10 wide and b at 10, the test 10
  // < 0 + 10 fails.
  return int64_t{a.mX} < int64_t{b.mX} + b.mWidth && int64_t{b.mX} < int64_t{a.mX} + a.mWidth &&
         int64_t{a.mY} < int64_t{b.mY} + b.mHeight && int64_t{b.mY} < int64_t{a.mY} + a.mHeight;
}

// The hint is followed forward over lower z-orders, then back over higher ones. With z-orders 0,
// 0, 1 and a new child of 0, a hint of end() steps back over the 1 and inserts after the second 0,
// on top of its equals; a hint of begin() stops at the first 0 and inserts before it, at the
// bottom.
void WidgetContainer::InsertAtHint(Widget* widget, WidgetList::iterator hint) {
  const int z = widget->mZOrder;
  auto it = hint;
  while (it != mChildren.end() && (*it)->mZOrder < z) ++it;
  if (it != mChildren.end() && ((*it)->mZOrder == z || it == mChildren.begin())) {
    mChildren.insert(it, widget);
    return;
  }
  while (it != mChildren.begin()) {
    auto prev = std::prev(it);
    if ((*prev)->mZOrder <= z) break;
    it = prev;
  }
  mChildren.insert(it, widget);
}

void WidgetContainer::EraseChild(WidgetList::iterator it) {
  // Outside an update mUpdateIterator is end(), so this matches only the child a running update
  // stands on. The erase returns the next child, and the flag tells the loop not to step again,
  // which would skip that one.
  if (it == mUpdateIterator) {
    mUpdateIterator = mChildren.erase(it);
    mUpdateIteratorMoved = true;
  } else {
    mChildren.erase(it);
  }
}

void WidgetContainer::AddChild(Widget* widget) {
  if (widget == nullptr || HasChild(widget)) return;
  // A widget cannot hold itself or one of its ancestors: the walks would never end.
  for (WidgetContainer* up = this; up != nullptr; up = up->mParent) {
    if (up == widget) return;
  }
  // A widget has one parent: adding it elsewhere takes it from the old one first.
  if (widget->mParent != nullptr) widget->mParent->RemoveChild(widget);

  InsertAtHint(widget, mChildren.end());
  widget->mWidgetManager = mWidgetManager;
  widget->mParent = this;
  if (mWidgetManager != nullptr) {
    widget->AddedToManager(mWidgetManager);
    widget->MarkDirtyFull();
    mWidgetManager->RehupMouse();
  }
  MarkDirty();
}

// The caller must have checked that mWidgetManager is set. Descendants go first, and a widget's
// manager pointer is cleared last, so the leave, mouse-up and focus callbacks sent by ForgetWidget
// still find the manager.
void WidgetContainer::DetachFromManager(Widget* widget) {
  WidgetManager* manager = widget->mWidgetManager;
  // A copy: the callbacks of the detached widgets may change the list.
  const WidgetList children = widget->mChildren;
  for (Widget* child : children) {
    if (child->mWidgetManager != nullptr) DetachFromManager(child);
  }
  manager->ForgetWidget(widget);
  // Modal layers may name this widget as the state to go back to. Nulling the entries keeps
  // PopModal from restoring a widget that has left.
  for (ModalLayer& layer : manager->mModalStack) {
    if (layer.mPrevModalBaseWidget == widget) layer.mPrevModalBaseWidget = nullptr;
    if (layer.mPrevFocusWidget == widget) layer.mPrevFocusWidget = nullptr;
  }
  widget->RemovedFromManager(manager);
  // With its parent still set, this has the parent repaint what the widget covered.
  widget->MarkChildDirtyFull(widget);
  widget->mWidgetManager = nullptr;
}

void WidgetContainer::RemoveChild(Widget* widget) {
  auto it = std::find(mChildren.begin(), mChildren.end(), widget);
  if (it == mChildren.end()) return;
  // The child stays listed during the detach, because MarkChildDirtyFull needs its place among the
  // siblings to find what lies below and above it.
  if (widget->mWidgetManager != nullptr) DetachFromManager(widget);
  widget->mParent = nullptr;
  // The callbacks above may have reordered the list: look the widget up again.
  it = std::find(mChildren.begin(), mChildren.end(), widget);
  if (it != mChildren.end()) EraseChild(it);
}

bool WidgetContainer::HasChild(Widget* widget) {
  return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

void WidgetContainer::ForgetWidget(Widget* widget) { (void)widget; }

void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive) {
  while (!mChildren.empty()) {
    Widget* child = mChildren.front();
    RemoveChild(child);
    // A child that refused to leave would loop forever; take it out by force.
    if (!mChildren.empty() && mChildren.front() == child) {
      child->mParent = nullptr;
      EraseChild(mChildren.begin());
    }
    // With deleteChildren but not recursive, only the direct children are deleted; their own
    // children merely get their parent pointer cut by the destructor.
    if (recursive) child->RemoveAllChildren(deleteChildren, recursive);
    if (deleteChildren) delete child;
  }
}

void WidgetContainer::SetFocusWidget(Widget* widget) { (void)widget; }

// Walks in pre-order and stops at the first of the two met. For a parent P with child C, P is met
// first, so IsBelow(P, C) is true and IsBelow(C, P) false. The found flag separates a real answer
// from a subtree holding neither.
bool WidgetContainer::IsBelowHelper(WidgetContainer* container, Widget* a, Widget* b, bool* found) {
  for (Widget* child : container->mChildren) {
    if (child == a) {
      *found = true;
      return true;
    }
    if (child == b) {
      *found = true;
      return false;
    }
    const bool below = IsBelowHelper(child, a, b, found);
    if (*found) return below;
  }
  return false;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b) {
  bool found = false;
  return IsBelowHelper(this, a, b, &found);
}

void WidgetContainer::MarkAllDirty() {
  MarkDirty();
  for (Widget* child : mChildren) {
    // Set before the recursion, so the child's own MarkDirty returns at once in MarkChildDirty and
    // starts no overlap search.
    child->mDirty = true;
    child->MarkAllDirty();
  }
}

void WidgetContainer::Reposition(Widget* child, Widget* referenceChild, int where) {
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it == mChildren.end()) return;
  // Erasing and inserting again sorts by the child's present mZOrder. During an update this moves
  // the iterator on, so a child placed further up may be reached a second time in the same walk.
  EraseChild(it);
  WidgetList::iterator hint = mChildren.end();
  if (where == kHintStart) {
    hint = mChildren.begin();
  } else if (where == kHintBehind || where == kHintInFront) {
    auto ref = std::find(mChildren.begin(), mChildren.end(), referenceChild);
    if (ref != mChildren.end()) hint = where == kHintBehind ? ref : std::next(ref);
  }
  InsertAtHint(child, hint);
  child->OrderChanged();
}

void WidgetContainer::BringChildToFront(Widget* child) { Reposition(child, nullptr, kHintEnd); }

void WidgetContainer::SendChildToBack(Widget* child) { Reposition(child, nullptr, kHintStart); }

void WidgetContainer::PlaceChildBehind(Widget* child, Widget* referenceChild) {
  Reposition(child, referenceChild, kHintBehind);
}

void WidgetContainer::PlaceChildInFront(Widget* child, Widget* referenceChild) {
  Reposition(child, referenceChild, kHintInFront);
}

Point WidgetContainer::GetAbsolutePosition() {
  if (mParent == nullptr) return Point{mX, mY};
  const Point parent = mParent->GetAbsolutePosition();
  return Point{parent.mX + mX, parent.mY + mY};
}

// ---- dirty marking ------------------------------------------------------------------
// Only the manager's children are redrawn, each as a whole subtree: marking climbs
// to the top and spreads sideways only there.

void WidgetContainer::MarkChildDirty(Widget* child) {
  // Ends both the climb and the sideways spread: a child already marked is not followed again, so
  // siblings overlapping one another cannot recurse forever.
  if (child->mDirty) return;
  MarkDirty();
  child->mDirty = true;
  if (mParent != nullptr) return;
  if (child->mHasTransparentParts) {
    MarkChildDirtyFull(child);
    return;
  }
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it == mChildren.end()) return;
  // A redraw paints over whatever lies on top, so higher overlapping siblings follow. With A, B, C
  // from bottom to top, where A overlaps only B and B overlaps C, marking A marks B, whose own
  // call marks C.
  for (++it; it != mChildren.end(); ++it) {
    Widget* above = *it;
    if (above->mVisible && above->Overlaps(child)) MarkChildDirty(above);
  }
}

void WidgetContainer::MarkDirty() {
  if (mParent != nullptr) {
    mParent->MarkChildDirty(AsChild(this));
  } else {
    mDirty = true;
  }
}

void WidgetContainer::MarkChildDirtyFull(Widget* child) {
  // No early return for a child already dirty: an ordinary mark of an opaque child does not reach
  // the siblings below, which this call must.
  MarkDirtyFull();
  child->mDirty = true;
  if (mParent != nullptr) return;
  auto at = std::find(mChildren.begin(), mChildren.end(), child);
  if (at == mChildren.end()) return;

  const Rect area = child->GetBounds().Intersection(Rect(0, 0, mWidth, mHeight));
  const int right = area.mX + area.mWidth - 1;
  const int bottom = area.mY + area.mHeight - 1;
  for (auto it = at; it != mChildren.begin();) {
    Widget* below = *--it;
    if (below->mVisible && !below->mNotOpaque && !below->mHasTransparentParts &&
        below->ContainsPoint(area.mX, area.mY) && below->ContainsPoint(right, bottom)) {
      // An opaque widget covering the whole area hides everything below it.
      below->MarkDirty();
      break;
    }
    if (below->Overlaps(child)) MarkChildDirty(below);
  }
  for (auto it = std::next(at); it != mChildren.end(); ++it) {
    Widget* above = *it;
    if (above->mVisible && above->Overlaps(child)) MarkChildDirty(above);
  }
}

void WidgetContainer::MarkDirtyFull() {
  if (mParent != nullptr) {
    mParent->MarkChildDirtyFull(AsChild(this));
  } else {
    mDirty = true;
  }
}

// ---- attachment ---------------------------------------------------------------------

void WidgetContainer::AddedToManager(WidgetManager* manager) {
  for (Widget* child : mChildren) {
    child->mWidgetManager = manager;
    child->AddedToManager(manager);
    MarkDirty();
  }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
  for (Widget* child : mChildren) {
    manager->ForgetWidget(child);
    child->RemovedFromManager(manager);
    child->mWidgetManager = nullptr;
  }
}

// ---- per-tick work ------------------------------------------------------------------

void WidgetContainer::Update() { ++mUpdateCount; }

void WidgetContainer::UpdateAll(WidgetFlagSet& flags) {
  const int savedFlags = flags.mFlags;
  const int savedBelow = flags.mBelowModalFlags;
  flags.Modify(mFlagsAdd, mFlagsRemove);
  const int effective = flags.GetFlags();
  if (effective & WIDGETFLAG_MARK_DIRTY) MarkDirty();
  if (mWidgetManager == nullptr) {
    flags.mFlags = savedFlags;
    flags.mBelowModalFlags = savedBelow;
    return;
  }
  // A child brought to the front while it updates is met again later in the walk; the stored count
  // keeps its Update from running twice in one frame.
  if ((effective & WIDGETFLAG_UPDATE) && mWidgetManager->mUpdateCount != mLastManagerUpdateCount) {
    mLastManagerUpdateCount = mWidgetManager->mUpdateCount;
    Update();
  }

  // Children may remove themselves or their siblings while they update: a removal
  // moves the iterator on and says so.
  mUpdateIterator = mChildren.begin();
  while (mUpdateIterator != mChildren.end()) {
    mUpdateIteratorMoved = false;
    Widget* child = *mUpdateIterator;
    if (mWidgetManager != nullptr && child == mWidgetManager->mModalBaseWidget) {
      // Left set on return, unlike the flag words. With children A, B, C and B the modal base, A
      // gets mBelowModalFlags while B, C and whatever the walk visits afterwards get mFlags.
      flags.mIsAboveModal = true;
    }
    child->UpdateAll(flags);
    if (!mUpdateIteratorMoved) ++mUpdateIterator;
  }
  mUpdateIteratorMoved = false;
  mUpdateIterator = mChildren.end();

  flags.mFlags = savedFlags;
  flags.mBelowModalFlags = savedBelow;
}

void WidgetContainer::UpdateSmooth(float fraction) { (void)fraction; }

void WidgetContainer::UpdateSmoothAll(WidgetFlagSet& flags, float fraction) {
  const int savedFlags = flags.mFlags;
  const int savedBelow = flags.mBelowModalFlags;
  flags.Modify(mFlagsAdd, mFlagsRemove);
  if (flags.GetFlags() & WIDGETFLAG_UPDATE) UpdateSmooth(fraction);

  // Shares mUpdateIterator with UpdateAll, so neither walk may start on a container while the
  // other is running on it.
  mUpdateIterator = mChildren.begin();
  while (mUpdateIterator != mChildren.end()) {
    mUpdateIteratorMoved = false;
    Widget* child = *mUpdateIterator;
    if (mWidgetManager != nullptr && child == mWidgetManager->mModalBaseWidget) {
      flags.mIsAboveModal = true;
    }
    child->UpdateSmoothAll(flags, fraction);
    if (!mUpdateIteratorMoved) ++mUpdateIterator;
  }
  mUpdateIteratorMoved = false;
  mUpdateIterator = mChildren.end();

  flags.mFlags = savedFlags;
  flags.mBelowModalFlags = savedBelow;
}

// ---- drawing ------------------------------------------------------------------------

void WidgetContainer::Draw(Graphics* g) { (void)g; }

void WidgetContainer::DrawAll(WidgetFlagSet& flags, Graphics* g) {
  // Overlays with a lower priority than this widget belong beneath it, so they are drawn before it
  // paints anything.
  if (mWidgetManager != nullptr && mWidgetManager->mLowestOverlayPriority < mDrawPriority) {
    mWidgetManager->FlushOverlays(mDrawPriority);
  }
  const int savedFlags = flags.mFlags;
  const int savedBelow = flags.mBelowModalFlags;
  flags.Modify(mFlagsAdd, mFlagsRemove);
  const int effective = flags.GetFlags();
  if (mClip && (effective & WIDGETFLAG_CLIP)) g->ClipRect(0, 0, mWidth, mHeight);

  if (mChildren.empty()) {
    if (effective & WIDGETFLAG_DRAW) Draw(g);
  } else {
    if (effective & WIDGETFLAG_DRAW) {
      // The widget's own state changes do not reach its children.
      g->PushState();
      Draw(g);
      g->PopState();
    }
    for (Widget* child : mChildren) {
      if (!child->mVisible) continue;
      if (mWidgetManager != nullptr && child == mWidgetManager->mModalBaseWidget) {
        flags.mIsAboveModal = true;
      }
      Graphics copy(*g);
      copy.Translate(child->mX, child->mY);
      child->DrawAll(flags, &copy);
      // A mark left set here would make the next MarkChildDirty return early, and the change would
      // not reach the top.
      child->mDirty = false;
    }
  }

  flags.mFlags = savedFlags;
  flags.mBelowModalFlags = savedBelow;
}

void WidgetContainer::SysColorChangedAll() {
  SysColorChanged();
  for (Widget* child : mChildren) child->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

// ---- hit testing --------------------------------------------------------------------

Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, bool* found, int* localX, int* localY) {
  if (found != nullptr) *found = false;
  flags = ModFlags(flags, mFlagsAdd, mFlagsRemove);
  WidgetManager* manager = mWidgetManager;
  bool belowModal = false;
  for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
    Widget* child = *it;
    // The child's own masks are left out here because the recursive call applies them itself;
    // childFlags includes them for the test on the child.
    int subtreeFlags = flags;
    if (belowModal) {
      subtreeFlags = ModFlags(flags, manager->mBelowModalFlagsAdd, manager->mBelowModalFlagsRemove);
    }
    int childFlags = ModFlags(flags, child->mFlagsAdd, child->mFlagsRemove);
    if (belowModal) {
      childFlags = ModFlags(childFlags, manager->mBelowModalFlagsAdd, manager->mBelowModalFlagsRemove);
    }
    if ((childFlags & WIDGETFLAG_ALLOW_MOUSE) && child->mVisible) {
      const int childX = x - child->mX;
      const int childY = y - child->mY;
      bool foundInside = false;
      Widget* inside = child->FindWidgetAt(childX, childY, subtreeFlags, &foundInside, localX, localY);
      if (foundInside) {
        if (found != nullptr) *found = true;
        return inside;
      }
      if (child->mMouseVisible && child->GetInsetRect().Contains(x, y) && child->IsPointOpaque(childX, childY)) {
        if (found != nullptr) *found = true;
        if (localX != nullptr) *localX = childX;
        if (localY != nullptr) *localY = childY;
        return child;
      }
    }
    // Set after the base widget was tested, so the below-modal masks touch only siblings beneath
    // it. Without a manager it stays false, which is what makes the manager accesses above valid.
    if (manager != nullptr && child == manager->mModalBaseWidget) belowModal = true;
  }
  return nullptr;
}

}  // namespace Kiln
