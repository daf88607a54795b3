// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the strict readers of our C files need of C: the text without its
// comments and preprocessor lines, the initializer of a declaration as a tree
// of braces and designators, integers as C reads them.
// Only as much C as our writers emit; anything else is refused.

// The text with its comments blanked out (line breaks kept), so that labels
// such as '{' cannot confuse the parse.
[[nodiscard]] std::string WithoutComments(std::string_view text);
// The same without the preprocessor's lines too, so that both sides of an
// #if are read: the fields a reader needs stand outside them.
[[nodiscard]] std::string WithoutCommentsAndDirectives(std::string_view text);

// One initializer: a scalar's tokens, or a braced list of them, each item
// with its designator (".adv_w = 12" has the designator "adv_w").
struct CInitializer {
  std::string Designator;
  std::string Scalar;  // as written, spaces between tokens kept
  bool Braced = false;
  std::vector<CInitializer> Items;

  // The item designated `field`, or nullptr (of a braced list).
  [[nodiscard]] const CInitializer* Field(std::string_view field) const;
};

// The initializer after "`declaration` =" in `text` (from WithoutComments),
// up to the ';' that ends it; a declaration without one is passed over. False
// with the reason when the declaration is missing, is initialized twice, or
// its initializer is not of the shapes above.
[[nodiscard]] bool ParseInitializer(std::string_view text, std::string_view declaration, CInitializer& initializer,
                                    std::string& error);

// The same of an array of integers alone, each within [low, high], read
// without building a tree: "`declaration` = {1, 0x2A, -3,};".
[[nodiscard]] bool ParseIntegers(std::string_view text, std::string_view declaration, long low, long high,
                                 std::vector<long>& values, std::string& error);

// A C integer constant, decimal or 0x hex, with an optional minus.
[[nodiscard]] bool CInteger(std::string_view token, long& value);
