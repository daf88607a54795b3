// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What --help and --version print, as GNU tools lay it out: the help's lines
// within 79 columns, ending with where to report bugs and the home page.
[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string VersionText();
