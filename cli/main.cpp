// SPDX-License-Identifier: MIT
#include "Dump.h"
#include "SafeFile.h"

#include <iostream>
#include <ostream>
#include <string_view>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
  // Leaves out the program name; with argc 0 both ends are argv and the list is empty.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  RemoveTempFilesOnFatalSignals();
  // Declared before out, which uses it as its buffer, so it is destroyed after it.
  DescriptorOutput standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  Console console{out, std::cerr, isatty(STDOUT_FILENO) == 1, &standardOutput};
  return TarnbyDumpMain(args, console);
}
