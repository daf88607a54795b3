// SPDX-License-Identifier: MIT
#include "Dump.h"
#include "SafeFile.h"

#include <iostream>
#include <string_view>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  RemoveTempFilesOnFatalSignals();
  Console console{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1};
  return TarnbyDumpMain(args, console);
}
