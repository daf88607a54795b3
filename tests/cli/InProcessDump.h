// SPDX-License-Identifier: MIT
#pragma once

#include "Dump.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// tarnby-dump run in-process on `args`, its standard output and error caught,
// standard output a terminal when `terminal` is set.
struct DumpResult {
  int Status;
  std::string Out;
  std::string Err;
};

[[nodiscard]] inline DumpResult DumpInProcess(const std::vector<std::string>& args, bool terminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, terminal};
  const std::vector<std::string_view> views(args.begin(), args.end());
  const int status = TarnbyDumpMain(views, console);
  return {status, out.str(), err.str()};
}
