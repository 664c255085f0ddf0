// Vectors that keep their memory for the thread's next call. A large buffer
// freed at the end of a call goes back to the system, and the next call
// takes a page fault for each of its pages again.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace vn {

template <class T>
class Scratch {
 public:
  // Empty, with the capacity of a vector a finished call gave back.
  Scratch() {
    auto& spare = spares();
    if (spare.capacity() < kKeptCount) spare.reserve(kKeptCount);  // so giving back never allocates
    if (!spare.empty()) {
      v_ = std::move(spare.back());
      spare.pop_back();
      v_.clear();
    }
  }
  ~Scratch() {
    auto& spare = spares();
    const std::size_t bytes = v_.capacity() * sizeof(T);
    if (bytes > 0 && bytes <= kKeptBytes && spare.size() < kKeptCount) spare.push_back(std::move(v_));
  }
  Scratch(Scratch&& o) noexcept : v_(std::move(o.v_)) {}
  Scratch& operator=(Scratch&&) = delete;

  std::vector<T>& operator*() noexcept { return v_; }
  std::vector<T>* operator->() noexcept { return &v_; }
  const std::vector<T>& operator*() const noexcept { return v_; }
  const std::vector<T>* operator->() const noexcept { return &v_; }

 private:
  static constexpr std::size_t kKeptCount = 4;  // per element type
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 19;  // a menu of some 20,000 rows

  static std::vector<std::vector<T>>& spares() {
    thread_local std::vector<std::vector<T>> spare;
    return spare;
  }
  std::vector<T> v_;
};

}  // namespace vn
