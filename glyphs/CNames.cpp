// SPDX-License-Identifier: MIT
#include "CNames.h"

#include <algorithm>
#include <iterator>

namespace {

// C99's and C11's keywords, then those C23 added.
constexpr std::string_view CKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "_Bool",
    "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn", "_Static_assert",
    "_Thread_local",
    "alignas", "alignof", "bool", "constexpr", "false", "nullptr", "static_assert", "thread_local", "true",
    "typeof", "typeof_unqual", "_BitInt", "_Decimal128", "_Decimal32", "_Decimal64"};
// The array takes its size from the list, so this stops the build when a word is added or dropped
// without its count, and also when a lost comma joins two neighbouring literals into one.
static_assert(std::size(CKeywords) == 44 + 15);

// C++20's keywords and its alternative tokens.
constexpr std::string_view CppKeywords[] = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "char8_t", "char16_t", "char32_t",
    "class", "concept", "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "nullptr", "operator", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
    "and", "and_eq", "bitand", "bitor", "compl", "not", "not_eq", "or", "or_eq", "xor", "xor_eq"};
static_assert(std::size(CppKeywords) == 81 + 11);

// What <stdint.h>, <stddef.h> and <inttypes.h> (which AVR's <avr/pgmspace.h>
// brings in) declare beyond the patterns below.
constexpr std::string_view HeaderNames[] = {
    "NULL", "offsetof", "size_t", "ptrdiff_t", "max_align_t", "wchar_t", "SIZE_MAX", "PTRDIFF_MIN", "PTRDIFF_MAX",
    "SIG_ATOMIC_MIN", "SIG_ATOMIC_MAX", "WCHAR_MIN", "WCHAR_MAX", "WINT_MIN", "WINT_MAX", "imaxabs", "imaxdiv",
    "strtoimax", "strtoumax", "wcstoimax", "wcstoumax"};

// An underscore counts as a letter here, so a name like _x has the shape of an identifier and
// IdentifierFault turns it down later, with the reason that fits it. The ranges are plain ASCII
// and do not depend on the locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// N is deduced from the array passed in, so one function serves tables of different lengths. The
// comparison is exact, case included.
template <std::size_t N>
bool Among(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The names C keeps for <stdint.h> and <inttypes.h>: int..._t and uint..._t,
// INT... and UINT... ending in _MIN, _MAX, _WIDTH or _C, PRI and SCN before a
// lower-case letter or X.
bool StdintReserved(std::string_view name) {
  const auto starts = [&](std::string_view p) { return name.starts_with(p); };
  const auto ends = [&](std::string_view s) { return name.ends_with(s); };
  // Matches by the two ends alone: int8_t and uint_fast16_t are caught, and so is a made-up
  // integer_t.
  if ((starts("int") || starts("uint")) && ends("_t")) return true;
  if ((starts("INT") || starts("UINT")) && (ends("_MIN") || ends("_MAX") || ends("_WIDTH") || ends("_C"))) return true;
  // The size test must come before name[3] is read. PRId32 and SCNx8 match, while PRINT does not,
  // since its fourth letter is a capital other than X.
  if ((starts("PRI") || starts("SCN")) && name.size() > 3 && ((name[3] >= 'a' && name[3] <= 'z') || name[3] == 'X'))
    return true;
  return false;
}

// The languages' rules for one identifier the file declares.
std::string IdentifierFault(std::string_view name) {
  // The empty test guards name[0]. A digit may follow but not lead, so 8x16 fails and f8x16
  // passes; a byte outside ASCII fails too.
  if (name.empty() || !IsLetter(name[0]) || !std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); }))
    return "is not a C identifier";
  // The first fault found is the one reported: int is in both keyword tables and is called a C
  // keyword, while class gets as far as the C++ table.
  if (Among(CKeywords, name)) return "is a C keyword";
  if (Among(CppKeywords, name)) return "is a C++ keyword";
  if (name == "main") return "is the name of the program's entry, main";
  // C keeps every name with a leading underscore at file scope, C++ every
  // name with two underscores in a row anywhere.
  if (name[0] == '_' || name.find("__") != std::string_view::npos)
    return "is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)";
  if (Among(HeaderNames, name) || StdintReserved(name)) return "is reserved to the standard headers <stdint.h>, <stddef.h> and <inttypes.h>";
  return {};
}

}  // namespace

std::string DeclaredName(const CNameForm& form, std::string_view name) {
  std::string declared(form.Prefix);
  declared += name;
  declared += form.Suffix;
  return declared;
}

std::string ArrayNameFault(std::string_view name) { return IdentifierFault(name); }

// The bare name is judged first, then the identifiers built from it, so a message about a derived
// identifier means that the name itself was acceptable.
std::string ArrayNameFault(std::string_view name, const CFileNames& file) {
  if (std::string fault = IdentifierFault(name); !fault.empty()) return fault;
  for (const std::string_view used : file.Uses)
    if (name == used) return "is used by the file itself";
  for (const CNameForm& form : file.Declares) {
    const std::string declared = DeclaredName(form, name);
    // The form with no prefix and no suffix gives back the name, which has already passed both
    // tests above.
    if (declared == name) continue;
    // A good name can still make a bad identifier: font_ passes, but with the suffix _widths it
    // becomes font__widths, whose two underscores in a row are reserved.
    std::string fault = IdentifierFault(declared);
    if (fault.empty() && std::find(file.Uses.begin(), file.Uses.end(), declared) != file.Uses.end())
      fault = "is used by the file itself";
    // The fault is worded to follow a name, so here it completes a sentence about the derived
    // identifier instead.
    if (!fault.empty()) return "makes the file declare " + declared + ", which " + fault;
  }
  return {};
}
