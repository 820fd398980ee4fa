#pragma once
// The base of every widget and of the widget manager: an ordered list of child
// widgets kept in z-order, position and size, dirty marking, and the update,
// draw and hit-test walks over the subtree. A container never owns its children
// (except through RemoveAllChildren with delete set).
#include <list>

#include "graphics/Image.h"
#include "graphics/Rect.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

class Graphics;
class Widget;
class WidgetManager;

using WidgetList = std::list<Widget*>;

class WidgetContainer {
 public:
  WidgetContainer();
  WidgetContainer(const WidgetContainer&) = delete;
  WidgetContainer& operator=(const WidgetContainer&) = delete;
  // Detaches this container from its parent and its children from it, so that
  // destroying a widget that is still in the tree leaves no dangling pointers.
  virtual ~WidgetContainer();

  // ---- geometry and the child list ----
  virtual Rect GetBounds();
  virtual bool Overlaps(WidgetContainer* other);
  virtual void AddChild(Widget* widget);
  virtual void RemoveChild(Widget* widget);
  virtual bool HasChild(Widget* widget);
  virtual void ForgetWidget(Widget* widget);
  virtual void RemoveAllChildren(bool deleteChildren = false, bool recursive = false);
  virtual void SetFocusWidget(Widget* widget);
  // Whether a is met before b in a pre-order walk of this subtree (drawn first).
  virtual bool IsBelow(Widget* a, Widget* b);
  virtual void MarkAllDirty();
  virtual void BringChildToFront(Widget* child);
  virtual void SendChildToBack(Widget* child);
  virtual void PlaceChildBehind(Widget* child, Widget* referenceChild);
  virtual void PlaceChildInFront(Widget* child, Widget* referenceChild);
  virtual Point GetAbsolutePosition();

  // ---- dirty marking ----
  virtual void MarkChildDirty(Widget* child);
  virtual void MarkDirty();
  virtual void MarkChildDirtyFull(Widget* child);
  virtual void MarkDirtyFull();

  // ---- attachment ----
  virtual void AddedToManager(WidgetManager* manager);
  virtual void RemovedFromManager(WidgetManager* manager);

  // ---- per-tick work and drawing ----
  virtual void Update();
  virtual void UpdateAll(WidgetFlagSet& flags);
  virtual void UpdateSmooth(float fraction);
  virtual void UpdateSmoothAll(WidgetFlagSet& flags, float fraction);
  virtual void Draw(Graphics* g);
  virtual void DrawAll(WidgetFlagSet& flags, Graphics* g);
  virtual void SysColorChangedAll();
  virtual void SysColorChanged();

  // The topmost widget of the subtree at (x, y) in this container's coordinates,
  // with the point in the found widget's own coordinates; null when none.
  Widget* FindWidgetAt(int x, int y, int flags, bool* found, int* localX, int* localY);

  WidgetList mChildren;                     // bottom to top, ascending mZOrder
  WidgetManager* mWidgetManager = nullptr;  // null while detached
  WidgetContainer* mParent = nullptr;
  bool mUpdateIteratorMoved = false;
  WidgetList::iterator mUpdateIterator;  // the child the running update visits
  int mLastManagerUpdateCount = 0;
  int mUpdateCount = 0;
  bool mDirty = false;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mHasTransparentParts = false;
  bool mClip = true;
  int mFlagsAdd = 0;
  int mFlagsRemove = 0;
  int mDrawPriority = 0;
  int mZOrder = 0;

 protected:
  // Inserts by z-order, starting from the gap before `hint` (end() for the end).
  void InsertAtHint(Widget* widget, WidgetList::iterator hint);
  // Takes a child out of the list, moving a running update past it.
  void EraseChild(WidgetList::iterator it);
  void Reposition(Widget* child, Widget* referenceChild, int where);
  // Detaches a child's subtree from the manager (children first).
  void DetachFromManager(Widget* widget);
  bool IsBelowHelper(WidgetContainer* container, Widget* a, Widget* b, bool* found);
};

}  // namespace Kiln
