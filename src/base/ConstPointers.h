#pragma once
// A read-only view of a list of owned things: it walks the list in place and
// hands out each thing as a const pointer, so that whoever is only shown the
// list can neither change a thing in it nor the list itself. It is one pointer
// wide and costs what walking the list costs.
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Kiln {

template <typename T>
class ConstPointers {
 public:
  using List = std::vector<std::unique_ptr<T>>;

  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = const T*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = const T*;

    Iterator() = default;
    explicit Iterator(typename List::const_iterator at) : mAt(at) {}
    const T* operator*() const { return mAt->get(); }
    Iterator& operator++() {
      ++mAt;
      return *this;
    }
    Iterator operator++(int) { return Iterator(mAt++); }
    Iterator& operator--() {
      --mAt;
      return *this;
    }
    Iterator operator--(int) { return Iterator(mAt--); }
    bool operator==(const Iterator&) const = default;

   private:
    typename List::const_iterator mAt;
  };

  explicit ConstPointers(const List& list) : mList(&list) {}

  Iterator begin() const { return Iterator(mList->begin()); }
  Iterator end() const { return Iterator(mList->end()); }
  std::size_t size() const { return mList->size(); }
  bool empty() const { return mList->empty(); }
  // Unchecked, as a vector's: the index must be inside the list, and the list
  // not empty for front and back.
  const T* operator[](std::size_t index) const { return (*mList)[index].get(); }
  const T* front() const { return mList->front().get(); }
  const T* back() const { return mList->back().get(); }

 private:
  const List* mList;
};

}  // namespace Kiln
