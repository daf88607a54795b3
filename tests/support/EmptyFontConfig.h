// SPDX-License-Identifier: MIT
#pragma once

#include <fontconfig/fontconfig.h>

// While it lives, fontconfig's current configuration knows no fonts at all, so
// nothing resolves; the real one comes back even when an assertion leaves the
// test early. Check Active() before relying on it.
class EmptyFontConfig {
public:
  EmptyFontConfig() : real_(FcConfigGetCurrent()) {
    if (real_ == nullptr) return;
    FcConfigReference(real_);
    FcConfig* empty = FcConfigCreate();
    active_ = empty != nullptr && FcConfigSetCurrent(empty) == FcTrue;
    if (empty != nullptr) FcConfigDestroy(empty);  // the current configuration holds its own reference
  }
  ~EmptyFontConfig() {
    if (real_ == nullptr) return;
    if (active_) FcConfigSetCurrent(real_);
    FcConfigDestroy(real_);
  }
  EmptyFontConfig(const EmptyFontConfig&) = delete;
  EmptyFontConfig& operator=(const EmptyFontConfig&) = delete;

  [[nodiscard]] bool Active() const { return active_; }

private:
  FcConfig* real_;
  bool active_ = false;
};
