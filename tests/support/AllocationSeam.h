#pragma once

#include "Glyphs.h"

#include <cstdlib>
#include <vector>

struct AllocationSeamState {
  int FailAt = -1;
  int Calls = 0;
  int Allocated = 0;
  std::vector<void*> Released;
};

// Routes the glyph module's memory through counters for as long as it lives;
// the call with index FailAt (0 = first) returns null.
class AllocationSeam {
public:
  explicit AllocationSeam(int failAt = -1) {
    ClearGlyphs();  // blocks from before the seam would be miscounted
    state_ = AllocationSeamState{};
    state_.FailAt = failAt;
    SetGlyphAllocator(&Allocate, &Release);
  }
  ~AllocationSeam() { SetGlyphAllocator(nullptr); }
  AllocationSeam(const AllocationSeam&) = delete;
  AllocationSeam& operator=(const AllocationSeam&) = delete;

  [[nodiscard]] int Calls() const { return state_.Calls; }
  [[nodiscard]] int Live() const { return state_.Allocated - static_cast<int>(state_.Released.size()); }
  [[nodiscard]] const std::vector<void*>& Released() const { return state_.Released; }

private:
  static void* Allocate(std::size_t size) {
    if (state_.Calls++ == state_.FailAt) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) ++state_.Allocated;
    return block;
  }
  static void Release(void* block) {
    state_.Released.push_back(block);
    std::free(block);
  }

  static inline AllocationSeamState state_;
};
