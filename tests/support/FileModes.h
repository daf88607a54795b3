// SPDX-License-Identifier: MIT
#pragma once

#include <linux/capability.h>

// Root passes every permission check through CAP_DAC_OVERRIDE (and reads any
// file through CAP_DAC_READ_SEARCH), so a read-only file would not stop a test
// run as root. While this lives, the calling thread runs without those
// capabilities in its effective set, and file modes bind as
// they do for any user. A process that lacks it to begin with has nothing to drop.
// With `ownership`, CAP_FOWNER goes too, so a sticky folder binds as well.
class FileModesBind {
public:
  explicit FileModesBind(bool ownership = false);
  ~FileModesBind();
  FileModesBind(const FileModesBind&) = delete;
  FileModesBind& operator=(const FileModesBind&) = delete;

  // False when the capability could not be dropped; modes may then not bind.
  [[nodiscard]] bool Holds() const { return holds_; }

private:
  __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3]{};
  bool holds_ = false;
};
