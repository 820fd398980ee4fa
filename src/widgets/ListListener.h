#pragma once
// What a list reports: clicks on a line, the line under the mouse changing
// (-1 for none), and the list leaving the screen.

namespace Kiln {

class ListListener {
 public:
  virtual ~ListListener() = default;
  virtual void ListItemClicked(int id, int lineIndex, int clickCount) {
    (void)id;
    (void)lineIndex;
    (void)clickCount;
  }
  virtual void ListClosed(int id) { (void)id; }
  virtual void ListHiliteChanged(int id, int oldIndex, int newIndex) {
    (void)id;
    (void)oldIndex;
    (void)newIndex;
  }
};

}  // namespace Kiln
