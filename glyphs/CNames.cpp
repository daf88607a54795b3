// SPDX-License-Identifier: MIT
#include "CNames.h"

#include <algorithm>
#include <iterator>

namespace {

// C99's keywords, then those C11 added.
constexpr std::string_view Keywords[] = {
    "auto",     "break",    "case",     "char",       "const",          "continue",      "default",
    "do",       "double",   "else",     "enum",       "extern",         "float",         "for",
    "goto",     "if",       "inline",   "int",        "long",           "register",      "restrict",
    "return",   "short",    "signed",   "sizeof",     "static",         "struct",        "switch",
    "typedef",  "union",    "unsigned", "void",       "volatile",       "while",         "_Bool",
    "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic",        "_Generic",      "_Noreturn",
    "_Static_assert", "_Thread_local"};
static_assert(std::size(Keywords) == 37 + 7);

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ArrayNameFault(std::string_view name) {
  if (name.empty() || !IsLetter(name[0]) || !std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); }))
    return "is not a C identifier";
  if (std::find(std::begin(Keywords), std::end(Keywords), name) != std::end(Keywords)) return "is a C keyword";
  if (name == "main") return "is the name of the program's entry, main";
  if (name.size() > 1 && name[0] == '_' && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
    return "is reserved to the C implementation (an underscore and a capital or a second underscore)";
  return {};
}
