// SPDX-License-Identifier: MIT
#pragma once

#include "DescriptorOutput.h"
#include "Options.h"

#include <ostream>
#include <span>
#include <string_view>

// One run of tarnby-dump: every option goes through the same path, from the
// font (captured or read back) to the outputs asked for.

struct Console {
  std::ostream& Out;
  std::ostream& Err;
  bool OutIsTerminal = false;
  // Out's buffer when Out writes a descriptor, for the reason a write failed.
  const DescriptorOutput* OutBuffer = nullptr;
};

// Parses the arguments after the program name and runs; returns the exit status.
[[nodiscard]] int TarnbyDumpMain(std::span<const std::string_view> args, Console& console);

[[nodiscard]] int RunTarnbyDump(const DumpOptions& options, Console& console);
