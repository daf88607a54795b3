// SPDX-License-Identifier: MIT
#include "CodePage.h"

#include "HexText.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>

struct CodePage::Table {
  std::string Name;
  bool Symbol = false;
  bool PcGraphics = false;
  std::array<char32_t, 256> CodePoints{};
  std::bitset<256> Defined;
};

namespace {

constexpr std::array<CharsetInfo, 12> KnownCharsetList{{
    {DEFAULT_CHARSET, "Western", "western", "CP1252"},
    {EASTEUROPE_CHARSET, "Central European", "central-european", "CP1250"},
    {RUSSIAN_CHARSET, "Cyrillic", "cyrillic", "CP1251"},
    {GREEK_CHARSET, "Greek", "greek", "CP1253"},
    {TURKISH_CHARSET, "Turkish", "turkish", "CP1254"},
    {HEBREW_CHARSET, "Hebrew", "hebrew", "CP1255"},
    {ARABIC_CHARSET, "Arabic", "arabic", "CP1256"},
    {BALTIC_CHARSET, "Baltic", "baltic", "CP1257"},
    {VIETNAMESE_CHARSET, "Vietnamese", "vietnamese", "CP1258"},
    {THAI_CHARSET, "Thai", "thai", "CP874"},
    {OEM_CHARSET, "OEM/DOS", "oem", "CP437"},
    {SYMBOL_CHARSET, "Symbol", "symbol", nullptr},
}};

// What the IBM PC shows for the bytes 0x01..0x1F, then for 0x7F.
constexpr std::array<char32_t, 32> PcGraphicsCharacters{
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x2302,
};

enum class ByteResult { Character, Undefined, Incomplete };

// One byte through iconv. Stateful decoders (CP1258 composes a base letter with
// a following tone mark) hold the character back until the flush. A byte that
// iconv wants more bytes after is the start of a multi-byte character.
ByteResult ConvertByte(iconv_t cd, std::uint8_t byte, char32_t& codePoint) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(byte)};
  char32_t out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return errno == EINVAL ? ByteResult::Incomplete : ByteResult::Undefined;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return ByteResult::Undefined;
  if (sizeof out - outLeft != sizeof(char32_t)) return ByteResult::Undefined;
  codePoint = out[0];
  return ByteResult::Character;
}

// Fills the table from iconv; false with a reason when the set is unknown or
// not single-byte. Every byte starts undefined and names its own code point.
bool Build(const char* name, CodePage::Table& table, std::string& error) {
  for (unsigned b = 0; b < 256; ++b) table.CodePoints[b] = b;
  table.Name = name;
  const iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "iconv does not know the character set";
    return false;
  }
  bool single = true;
  for (unsigned b = 0; b < 256 && single; ++b) {
    char32_t cp = 0;
    switch (ConvertByte(cd, static_cast<std::uint8_t>(b), cp)) {
      case ByteResult::Character:
        table.CodePoints[b] = cp;
        table.Defined.set(b);
        break;
      case ByteResult::Undefined: break;
      case ByteResult::Incomplete: {
        error = "it is not a single-byte character set: byte " + CodeText(static_cast<int>(b)) +
                " begins a character of several bytes";
        single = false;
        break;
      }
    }
  }
  iconv_close(cd);
  if (single && table.Defined.none()) {
    error = "it is not a single-byte character set: no single byte is a character";
    single = false;
  }
  return single;
}

// The charsets' tables, built on first use. Without the converter (a libc
// without gconv modules) every byte stays undefined and so names its own code
// point, as the rules for gaps say.
const std::shared_ptr<const CodePage::Table>& CharsetTable(TFontCharset charset) {
  static std::array<std::once_flag, KnownCharsetList.size()> built;
  static std::array<std::shared_ptr<const CodePage::Table>, KnownCharsetList.size()> tables;
  const CharsetInfo* info = FindCharset(charset);
  if (info == nullptr) info = &KnownCharsetList[0];
  const auto index = static_cast<std::size_t>(info - KnownCharsetList.data());
  std::call_once(built[index], [&] {
    auto table = std::make_shared<CodePage::Table>();
    if (info->CodePage == nullptr) {
      for (unsigned b = 0; b < 256; ++b) table->CodePoints[b] = b;
      table->Symbol = true;
    } else {
      std::string ignored;
      (void)Build(info->CodePage, *table, ignored);
    }
    tables[index] = std::move(table);
  });
  return tables[index];
}

}  // namespace

std::span<const CharsetInfo> KnownCharsets() { return KnownCharsetList; }

const CharsetInfo* FindCharset(TFontCharset charset) {
  if (charset == ANSI_CHARSET) charset = DEFAULT_CHARSET;
  for (const CharsetInfo& info : KnownCharsetList)
    if (info.Charset == charset) return &info;
  return nullptr;
}

CodePage::CodePage(TFontCharset charset) : table_(CharsetTable(charset)) {}

std::optional<CodePage> CodePage::Named(std::string_view name, std::string& error) {
  // An empty name is the locale's set to iconv, and a suffix such as //TRANSLIT
  // changes how it converts; neither names a code page.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    error = "not a character set name";
    return std::nullopt;
  }
  // One table per name, so equal names give equal code pages.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Table>, std::less<>> named;
  const std::lock_guard lock(mutex);
  if (const auto found = named.find(name); found != named.end())
    return CodePage(found->second);
  auto table = std::make_shared<Table>();
  if (!Build(std::string(name).c_str(), *table, error)) return std::nullopt;
  std::shared_ptr<const Table> shared = std::move(table);
  named.emplace(std::string(name), shared);
  return CodePage(std::move(shared));
}

char32_t CodePage::ToUnicode(std::uint8_t byte) const { return table_->CodePoints[byte]; }

bool CodePage::Defined(std::uint8_t byte) const { return table_->Defined.test(byte); }

bool CodePage::Symbol() const { return table_->Symbol; }

const std::string& CodePage::Name() const { return table_->Name; }

CodePage CodePage::WithPcGraphics() const {
  if (table_->Symbol || table_->PcGraphics) return *this;
  // One variant per table, so equal code pages give equal variants.
  static std::mutex mutex;
  static std::map<std::shared_ptr<const Table>, std::shared_ptr<const Table>> variants;
  const std::lock_guard lock(mutex);
  auto& variant = variants[table_];
  if (!variant) {
    auto table = std::make_shared<Table>(*table_);
    table->PcGraphics = true;
    for (unsigned b = 1; b < 0x20; ++b) {
      table->CodePoints[b] = PcGraphicsCharacters[b - 1];
      table->Defined.set(b);
    }
    table->CodePoints[0x7F] = PcGraphicsCharacters[31];
    table->Defined.set(0x7F);
    variant = std::move(table);
  }
  return CodePage(variant);
}

bool CodePage::PcGraphics() const { return table_->PcGraphics; }

char32_t ByteToUnicode(TFontCharset charset, std::uint8_t byte) { return CodePage(charset).ToUnicode(byte); }

bool ByteIsDefined(TFontCharset charset, std::uint8_t byte) { return CodePage(charset).Defined(byte); }
