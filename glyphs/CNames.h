// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

// What a C array or font may be called. Arduino compiles headers as C++ and
// firmware builds compile C, so a name must be an identifier that neither
// language takes (no keyword of C11, C23 or C++20, no alternative token such
// as `and`, not main, nothing either reserves to its implementation or to the
// <stdint.h> its file includes), and none the written file uses itself.

// How a file spells one identifier it declares from the chosen name.
struct CNameForm {
  std::string_view Prefix;
  std::string_view Suffix;
};

// What one format's file makes of the name: every identifier it declares from
// it (the name itself among them) and the identifiers of its own it uses, its
// types, macros and guards. Each format that takes a name lists its own.
struct CFileNames {
  std::span<const CNameForm> Declares;
  std::span<const std::string_view> Uses;
};

// The identifier a form makes of the name: Prefix + name + Suffix.
[[nodiscard]] std::string DeclaredName(const CNameForm& form, std::string_view name);

// Empty when `name` may name what the file declares; otherwise why not, to
// follow the name in a message: "is a C++ keyword".
[[nodiscard]] std::string ArrayNameFault(std::string_view name, const CFileNames& file);
// The same without a file: the rules of the languages alone.
[[nodiscard]] std::string ArrayNameFault(std::string_view name);
