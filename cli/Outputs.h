// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The files one run reads and writes, checked against each other before
// anything is written: an output must not be one of the inputs, or another
// output, whatever names or links lead to it. "-" stands for standard input
// among the inputs. Standard output counts as one more output when the run
// writes to it, so a file named for it, or redirected to it, clashes as well.

// Empty when every output is a file of its own; otherwise the usage error.
// `standardOutput` is the descriptor of standard output when the run writes
// to it, -1 when it does not.
[[nodiscard]] std::string SameFileFault(const std::vector<std::string>& inputs,
                                        const std::vector<std::string>& outputs, int standardOutput);
