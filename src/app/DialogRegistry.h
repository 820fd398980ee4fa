#pragma once
// The application's open dialogs: at most one per id, and the order they were
// opened in. The registry only keeps track; putting a dialog on the screen and
// deleting it is the application's.
#include <cstddef>
#include <list>
#include <map>
#include <optional>

namespace Kiln {

class Dialog;

class DialogRegistry {
 public:
  // The open dialog of the id; null when there is none.
  Dialog* Find(int id) const;
  // The id this very dialog is open under; none when it is not open (a newer
  // dialog under its old id does not count).
  std::optional<int> IdOf(const Dialog* dialog) const;
  // Notes the dialog under the id, newest last; the id must be free.
  void Add(int id, Dialog* dialog);
  // Takes the dialog of the id off the books; null when there was none.
  Dialog* Remove(int id);
  // The lowest id open; none when nothing is open.
  std::optional<int> FirstId() const;
  bool Contains(int id) const { return mById.count(id) != 0; }
  size_t size() const { return mById.size(); }
  bool empty() const { return mById.empty(); }
  // The open dialogs, oldest first.
  const std::list<Dialog*>& InOrder() const { return mInOrder; }

 private:
  std::map<int, Dialog*> mById;
  std::list<Dialog*> mInOrder;
};

}  // namespace Kiln
