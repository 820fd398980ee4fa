#pragma once
// A pointer that passes its owner's constness on to what it points at: reached
// through a const object it hands out only a const pointee, reached through a
// mutable one a mutable pointee. A part that points at another part wraps the
// pointer in it, so that a const view of the whole reaches nothing it could
// change, and the compiler, not discipline, says so.
//
// PropagateConst<T*> is exactly a T*: trivially copyable, one pointer wide, and
// every operation inline. It converts to T* only when mutable and to const T*
// only when const; it does not index, add, subtract or delete, which a plain
// conversion to a pointer would otherwise let through (wrapper[i] would be
// pointer arithmetic on a single object).
//
// PropagateConst<std::unique_ptr<T>> does the same for an owned part: it owns
// as the unique_ptr does and hands the part out as the raw pointer would.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace Kiln {

template <typename P>
class PropagateConst;

template <typename T>
class PropagateConst<T*> {
 public:
  constexpr PropagateConst() = default;
  constexpr PropagateConst(std::nullptr_t) {}
  constexpr PropagateConst(T* pointer) : mPointer(pointer) {}

  constexpr T* get() { return mPointer; }
  constexpr const T* get() const { return mPointer; }
  constexpr T* operator->() { return mPointer; }
  constexpr const T* operator->() const { return mPointer; }
  constexpr T& operator*() { return *mPointer; }
  constexpr const T& operator*() const { return *mPointer; }
  constexpr operator T*() { return mPointer; }
  constexpr operator const T*() const { return mPointer; }

  // It points at one object: no indexing and no arithmetic.
  template <typename I>
  void operator[](I) const = delete;
  template <typename I>
  friend void operator+(const PropagateConst&, I) = delete;
  template <typename I>
  friend void operator+(I, const PropagateConst&) = delete;
  template <typename I>
  friend void operator-(const PropagateConst&, I) = delete;
  template <typename I>
  friend void operator-(I, const PropagateConst&) = delete;

  friend constexpr bool operator==(const PropagateConst& a, const PropagateConst& b) {
    return a.mPointer == b.mPointer;
  }
  // Any pointer to T, const or not, exactly as given: a plain pointer would
  // otherwise compare as well through the conversion, and be ambiguous.
  template <typename U>
    requires std::is_same_v<std::remove_const_t<U>, std::remove_const_t<T>>
  friend constexpr bool operator==(const PropagateConst& a, U* b) {
    return a.mPointer == b;
  }
  friend constexpr bool operator==(const PropagateConst& a, std::nullptr_t) { return a.mPointer == nullptr; }

 private:
  T* mPointer = nullptr;
};

template <typename T, typename D>
class PropagateConst<std::unique_ptr<T, D>> {
 public:
  PropagateConst() = default;
  PropagateConst(std::nullptr_t) {}
  template <typename U, typename E>
  requires std::is_convertible_v<std::unique_ptr<U, E> &&, std::unique_ptr<T, D>> PropagateConst(
      std::unique_ptr<U, E>&& owned)
      : mOwned(std::move(owned)) {}

  T* get() { return mOwned.get(); }
  const T* get() const { return mOwned.get(); }
  T* operator->() { return mOwned.get(); }
  const T* operator->() const { return mOwned.get(); }
  T& operator*() { return *mOwned; }
  const T& operator*() const { return *mOwned; }
  explicit operator bool() const { return mOwned != nullptr; }
  void reset() { mOwned.reset(); }

  friend bool operator==(const PropagateConst& a, std::nullptr_t) { return a.mOwned == nullptr; }

 private:
  std::unique_ptr<T, D> mOwned;
};

static_assert(std::is_trivially_copyable_v<PropagateConst<int*>>);
static_assert(sizeof(PropagateConst<int*>) == sizeof(int*));

}  // namespace Kiln
