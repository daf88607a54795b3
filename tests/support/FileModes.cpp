// SPDX-License-Identifier: MIT
#include "FileModes.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The capabilities of the calling thread alone (pid 0).
__user_cap_header_struct Header() { return {_LINUX_CAPABILITY_VERSION_3, 0}; }

}  // namespace

FileModesBind::FileModesBind(bool ownership) {
  __user_cap_header_struct header = Header();
  if (syscall(SYS_capget, &header, saved_) != 0) return;
  __user_cap_data_struct dropped[_LINUX_CAPABILITY_U32S_3];
  for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) dropped[i] = saved_[i];
  dropped[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
  // Reading, too: CAP_DAC_READ_SEARCH reads any file whatever its mode.
  dropped[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective &= ~CAP_TO_MASK(CAP_DAC_READ_SEARCH);
  if (ownership) dropped[CAP_TO_INDEX(CAP_FOWNER)].effective &= ~CAP_TO_MASK(CAP_FOWNER);
  header = Header();
  holds_ = syscall(SYS_capset, &header, dropped) == 0;
}

FileModesBind::~FileModesBind() {
  if (!holds_) return;
  __user_cap_header_struct header = Header();
  (void)syscall(SYS_capset, &header, saved_);
}
