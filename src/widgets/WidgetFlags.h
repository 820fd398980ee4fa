#pragma once
// Traversal flags: which of update, dirty marking, drawing, clipping, hit testing
// and focus apply to a widget while a traversal walks the tree. Every container
// may add and remove bits for its own subtree; a modal layer changes them for
// everything drawn below its widget.

namespace Kiln {

enum {
  WIDGETFLAG_UPDATE = 1,
  WIDGETFLAG_MARK_DIRTY = 2,
  WIDGETFLAG_DRAW = 4,
  WIDGETFLAG_CLIP = 8,
  WIDGETFLAG_ALLOW_MOUSE = 16,
  WIDGETFLAG_ALLOW_FOCUS = 32,
};

// Update, draw, clip, mouse and focus: everything but marking dirty every pass.
constexpr int kDefaultRootFlags =
    WIDGETFLAG_UPDATE | WIDGETFLAG_DRAW | WIDGETFLAG_CLIP | WIDGETFLAG_ALLOW_MOUSE | WIDGETFLAG_ALLOW_FOCUS;

// A flag word changed by an add and a remove mask; the remove wins.
constexpr int ModFlags(int flags, int add, int remove) { return (flags | add) & ~remove; }

// The flag words a traversal carries down the tree.
class WidgetFlagSet {
 public:
  WidgetFlagSet() = default;
  WidgetFlagSet(int flags, int belowModalFlags, bool isAboveModal)
      : mFlags(flags), mBelowModalFlags(belowModalFlags), mIsAboveModal(isAboveModal) {}

  // The flags of the widget being visited.
  int GetFlags() const { return mIsAboveModal ? mFlags : mBelowModalFlags; }
  // Applies a container's own change to both words (the caller restores them).
  void Modify(int add, int remove) {
    mFlags = ModFlags(mFlags, add, remove);
    mBelowModalFlags = ModFlags(mBelowModalFlags, add, remove);
  }

  int mFlags = 0;             // at or above the modal base widget, or everywhere without one
  int mBelowModalFlags = 0;   // below the modal base widget
  bool mIsAboveModal = true;  // which word applies; never reset within one traversal
};

}  // namespace Kiln
