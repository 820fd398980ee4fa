/*
 * Keeps the open dialogs twice, in a map by id and in a list by age. Add and Remove change both
 * together, while the lookups here read the map alone.
 */
#include "app/DialogRegistry.h"

namespace Kiln {

Dialog* DialogRegistry::Find(int id) const {
  auto it = mById.find(id);
  return it == mById.end() ? nullptr : it->second;
}

std::optional<int> DialogRegistry::IdOf(const Dialog* dialog) const {
  for (const auto& [id, open] : mById) {
    if (open == dialog) return id;
  }
  return std::nullopt;
}

void DialogRegistry::Add(int id, Dialog* dialog) {
  // A taken id would have its pointer replaced here while the old dialog stayed in mInOrder.
  mById[id] = dialog;
  mInOrder.push_back(dialog);
}

Dialog* DialogRegistry::Remove(int id) {
  auto it = mById.find(id);
  if (it == mById.end()) return nullptr;
  Dialog* dialog = it->second;
  mById.erase(it);
  mInOrder.remove(dialog);
  return dialog;
}

std::optional<int> DialogRegistry::FirstId() const {
  if (mById.empty()) return std::nullopt;
  return mById.begin()->first;
}

}  // namespace Kiln
