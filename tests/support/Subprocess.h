// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Runs a program to its end with the test's environment, capturing what it
// writes. Standard output may instead go to a given path.
struct ProgramRun {
  int Status = -1;  // the exit status, or -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

enum class StandardOutput { Captured, File };

[[nodiscard]] ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                                    StandardOutput out = StandardOutput::Captured,
                                    const std::string& outFile = {});
