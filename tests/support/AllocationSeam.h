// SPDX-License-Identifier: MIT
#pragma once

#include "Glyphs.h"

#include <cstddef>
#include <cstdlib>
#include <set>
#include <vector>

struct AllocationSeamState {
  int FailAt = -1;
  int Calls = 0;
  std::set<void*> Live;
  std::vector<void*> Released;
};

// Routes the glyph module's memory through counters for as long as it lives;
// the call with index failAt (0 = first) returns null. Blocks come from malloc
// and go back to free, so a table stored before the seam stays valid and may
// be released under it; only blocks allocated under the seam count as live.
// One seam at a time.
class AllocationSeam {
public:
  explicit AllocationSeam(int failAt = -1) {
    state_ = AllocationSeamState{};
    state_.FailAt = failAt;
    SetGlyphAllocator(&Allocate, &Release);
  }
  ~AllocationSeam() { SetGlyphAllocator(nullptr); }
  AllocationSeam(const AllocationSeam&) = delete;
  AllocationSeam& operator=(const AllocationSeam&) = delete;

  [[nodiscard]] int Calls() const { return state_.Calls; }
  [[nodiscard]] int Live() const { return static_cast<int>(state_.Live.size()); }
  // Every block released under the seam, in order.
  [[nodiscard]] const std::vector<void*>& Released() const { return state_.Released; }

private:
  static void* Allocate(std::size_t size) {
    if (state_.Calls++ == state_.FailAt) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) state_.Live.insert(block);
    return block;
  }
  static void Release(void* block) {
    state_.Released.push_back(block);
    state_.Live.erase(block);
    std::free(block);
  }

  static inline AllocationSeamState state_;
};
