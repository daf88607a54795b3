// SPDX-License-Identifier: MIT
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// A single-byte code page: what each of the 256 bytes names in Unicode. Made
// from a charset (the font dialog's scripts) or from any single-byte character
// set that iconv knows by name. A cheap value; its table is built once and shared.
class CodePage {
public:
  // The charset's code page; unknown charsets read as Western. Implicit, as a
  // charset is the usual way to name one.
  CodePage(TFontCharset charset);  // NOLINT(google-explicit-constructor)
  // The iconv character set `name`, or null with the reason in `error` when
  // iconv does not know it or it is not single-byte (a byte that begins a
  // sequence of several, or a set in which no single byte is a character).
  [[nodiscard]] static std::optional<CodePage> Named(std::string_view name, std::string& error);

  CodePage() : CodePage(DEFAULT_CHARSET) {}

  // The Unicode code point that `byte` names. A byte the code page leaves
  // undefined maps to the code point of the same value. The symbol charset
  // maps to the byte itself; the renderer applies the face's symbol map
  // (0xF000 + byte) where it has one.
  [[nodiscard]] char32_t ToUnicode(std::uint8_t byte) const;
  // Whether the code page assigns a character to `byte` (never for the symbol
  // charset, whose meaning is the face's own).
  [[nodiscard]] bool Defined(std::uint8_t byte) const;
  // The symbol charset: bytes mean the face's own pictures.
  [[nodiscard]] bool Symbol() const;
  // The iconv name ("CP1252", "KOI8-R"); empty for the symbol charset.
  [[nodiscard]] const std::string& Name() const;

  // The same code page with the IBM PC's pictures for the control bytes:
  // 0x01..0x1F and 0x7F name the characters the PC shows for them (U+263A,
  // U+263B, ... U+2302), as DOS and console users expect of code page 437 and
  // its relatives; 0x00 stays a control. The symbol charset, whose bytes mean
  // the face's own pictures, comes back as it is.
  [[nodiscard]] CodePage WithPcGraphics() const;
  // Whether the control bytes name the PC's pictures, and so are drawn as
  // themselves rather than as spaces.
  [[nodiscard]] bool PcGraphics() const;

  friend bool operator==(const CodePage& a, const CodePage& b) { return a.table_ == b.table_; }

  struct Table;

private:
  explicit CodePage(std::shared_ptr<const Table> table) : table_(std::move(table)) {}
  std::shared_ptr<const Table> table_;
};

// The same through a charset, as most of the layer asks.
[[nodiscard]] char32_t ByteToUnicode(TFontCharset charset, std::uint8_t byte);
[[nodiscard]] bool ByteIsDefined(TFontCharset charset, std::uint8_t byte);
