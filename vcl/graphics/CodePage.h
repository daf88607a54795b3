#pragma once

#include "Graphics.h"

#include <cstdint>
#include <span>

// How a single byte becomes a character: each charset names a code page.
struct CharsetInfo {
  TFontCharset Charset;
  const char* ScriptName;  // as the font dialog shows it: "Western", "Cyrillic", ...
  const char* Key;         // as the command line takes it: "western", "cyrillic", ...
  const char* CodePage;    // iconv name; null for the symbol charset
};

// Every charset the layer knows, Western (DEFAULT_CHARSET) first.
[[nodiscard]] std::span<const CharsetInfo> KnownCharsets();
// The entry for a charset; ANSI_CHARSET shares Western's code page.
[[nodiscard]] const CharsetInfo* FindCharset(TFontCharset charset);

// The Unicode code point that `byte` names in the charset's code page. A byte
// the code page leaves undefined maps to the code point of the same value.
// SYMBOL_CHARSET maps to the byte itself; the renderer applies the face's
// symbol map (0xF000 + byte) where it has one.
[[nodiscard]] char32_t ByteToUnicode(TFontCharset charset, std::uint8_t byte);
// Whether the charset's code page assigns a character to `byte` (never for
// SYMBOL_CHARSET, whose meaning is the face's own).
[[nodiscard]] bool ByteIsDefined(TFontCharset charset, std::uint8_t byte);
