// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "Graphics.h"
#include "HexText.h"

#include <string>

// The character a code stands for in a charset, as UTF-8 for labels,
// tooltips and comments; empty where it would print as nothing or upset a C comment
// (controls, combining marks, bidirectional controls, symbol fonts).
[[nodiscard]] std::string PrintableCharacter(TFontCharset charset, int code);
[[nodiscard]] std::string PrintableCharacter(const CodePage& codePage, int code);
// The same of a Unicode character.
[[nodiscard]] std::string PrintableCodePoint(char32_t codePoint);


// "0x41 'A'", or "0x07" when the character is not printable.
[[nodiscard]] std::string CodeLabel(TFontCharset charset, int code);
[[nodiscard]] std::string CodeLabel(const CodePage& codePage, int code);

// "U+0410 'А'", or "U+0007" when the character is not printable.
[[nodiscard]] std::string CodePointLabel(char32_t codePoint);

// Appends the UTF-8 of one code point.
void AppendUtf8(std::string& text, char32_t codePoint);
