// SPDX-License-Identifier: MIT
#include "ReadmeExamples.h"

#include <cctype>
#include <regex>

namespace {

// Finds the shell examples in a Markdown text by a single pass over its lines. The lines are views
// into the caller's text, which must stay alive until the commands have been copied out as
// strings. The pass tracks the latest heading and whether the line before was blank, gathers each
// fenced or indented block, and hands it on to be split into commands and outputs. A newline at
// the very end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool IsIndented(std::string_view line) { return line.starts_with("    ") || line.starts_with('\t'); }

std::string_view Unindented(std::string_view line) {
  if (line.starts_with('\t')) return line.substr(1);
  return line.starts_with("    ") ? line.substr(4) : line;
}

// Splits the lines of one code block into its commands and their output.
std::vector<ExampleCommand> ParseBlock(const std::vector<std::string_view>& lines, int firstLine) {
  // Two spaces are needed so that an ordinary shell comment after one space still runs. The group
  // holds the reason without the "#".
  static const std::regex shownOnly(R"(\s{2,}#\s*(.*)$)");
  std::vector<ExampleCommand> commands;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with("$ ")) {
      if (!commands.empty()) commands.back().Output.append(line).append("\n");
      continue;
    }
    ExampleCommand command;
    // Taken before the continuation lines below move i on.
    command.Line = firstLine + static_cast<int>(i);
    command.Text = line.substr(2);
    while (command.Text.ends_with('\\') && i + 1 < lines.size()) command.Text.append("\n").append(lines[++i]);
    std::smatch comment;
    // Only the last line of a continued command can carry the comment; without a newline rfind
    // gives npos, and npos + 1 is 0, the whole text. The string needs a name because the match
    // points into it.
    const std::string lastLine = command.Text.substr(command.Text.rfind('\n') + 1);
    if (std::regex_search(lastLine, comment, shownOnly)) command.NotRunBecause = comment[1].str();
    commands.push_back(std::move(command));
  }
  for (ExampleCommand& command : commands) {
    while (command.Output.ends_with("\n\n")) command.Output.pop_back();
    // Output of nothing but empty lines has shrunk to one newline by now and counts as none.
    if (command.Output == "\n") command.Output.clear();
  }
  return commands;
}

}  // namespace

std::vector<ExampleBlock> FindExamples(std::string_view markdown) {
  const std::vector<std::string_view> lines = SplitLines(markdown);
  std::vector<ExampleBlock> blocks;
  std::string heading;
  auto addBlock = [&](const std::vector<std::string_view>& block, int firstLine) {
    // Only the first line decides: a block that opens with "make all" is dropped even if a later
    // line starts with "$ ".
    if (block.empty() || !block.front().starts_with("$ ")) return;
    blocks.push_back({firstLine, heading, ParseBlock(block, firstLine)});
  };

  // The start of the text counts as a blank line, so a block may open it.
  bool afterBlank = true;
  for (std::size_t i = 0; i < lines.size();) {
    const std::string_view line = lines[i];
    if (line.starts_with("```")) {
      std::vector<std::string_view> block;
      // The fence at index i is line i + 1 counting from 1, so its content starts at i + 2.
      const int firstLine = static_cast<int>(i) + 2;
      for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) block.push_back(lines[i]);
      // Steps over the closing fence; a block left open runs to the end of the text.
      ++i;
      addBlock(block, firstLine);
      afterBlank = false;
      continue;
    }
    // An indented block starts after a blank line (it cannot continue a paragraph).
    if (afterBlank && IsIndented(line) && !IsBlank(line)) {
      std::vector<std::string_view> block;
      const int firstLine = static_cast<int>(i) + 1;
      for (; i < lines.size() && (IsIndented(lines[i]) || IsBlank(lines[i])); ++i)
        block.push_back(Unindented(lines[i]));
      while (!block.empty() && IsBlank(block.back())) block.pop_back();
      addBlock(block, firstLine);
      afterBlank = true;
      continue;
    }
    // Lines inside blocks are consumed above, so a "#" comment in a script does not become the
    // heading.
    if (line.starts_with('#')) {
      const std::size_t start = line.find_first_not_of("# ");
      heading = start == std::string_view::npos ? std::string() : std::string(line.substr(start));
    }
    afterBlank = IsBlank(line);
    ++i;
  }
  return blocks;
}

std::string ExampleName(const ExampleBlock& block) {
  std::string name;
  bool wordStart = true;
  for (const char c : block.Heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name + "_Line" + std::to_string(block.Line);
}
