// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The shell examples of a Markdown text, as the suite runs them.
//
// An example is a code block (indented by four spaces, or fenced by ```)
// whose first line starts with "$ ". Each "$ " line is a command, continued on
// the next lines while a line ends in a backslash; the lines below it, up to
// the next command, are what it prints (standard output and standard error
// together; empty lines at the end do not count). A command followed by two or
// more spaces and a "#" comment is shown, not run, and the comment says why
// (a console, a device). The commands of one block run one after the other in
// one empty folder.

struct ExampleCommand {
  int Line = 0;                 // of its "$ " line, counting from 1
  std::string Text;             // without the "$ ", continuation lines joined by newlines
  std::string Output;           // the lines below it, each ending in a newline
  std::string NotRunBecause;    // the comment of a command that is only shown
};

struct ExampleBlock {
  int Line = 0;                 // of its first line
  std::string Heading;          // of the section it is in
  std::vector<ExampleCommand> Commands;
};

[[nodiscard]] std::vector<ExampleBlock> FindExamples(std::string_view markdown);

// The test name of a block: its heading's words run together, then its line.
[[nodiscard]] std::string ExampleName(const ExampleBlock& block);
