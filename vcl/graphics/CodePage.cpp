#include "CodePage.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace {

constexpr std::array<CharsetInfo, 12> kCharsets{{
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

struct CodePageTable {
  std::once_flag built;
  std::array<char32_t, 256> codePoints{};
  std::bitset<256> defined;
};

std::array<CodePageTable, kCharsets.size()> tables;

// One byte through iconv. Stateful decoders (CP1258 composes a base letter with
// a following tone mark) hold the character back until the flush.
bool ConvertByte(iconv_t cd, std::uint8_t byte, char32_t& codePoint) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(byte)};
  char32_t out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
  if (sizeof out - outLeft != sizeof(char32_t)) return false;
  codePoint = out[0];
  return true;
}

void Build(const CharsetInfo& info, CodePageTable& table) {
  for (unsigned b = 0; b < 256; ++b) table.codePoints[b] = b;
  if (info.CodePage == nullptr) return;
  // Without the converter (a libc without gconv modules) every byte stays
  // undefined and so names its own code point, as the rules for gaps say.
  const iconv_t cd = iconv_open("UTF-32LE", info.CodePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  for (unsigned b = 0; b < 256; ++b) {
    char32_t cp = 0;
    if (ConvertByte(cd, static_cast<std::uint8_t>(b), cp)) {
      table.codePoints[b] = cp;
      table.defined.set(b);
    }
  }
  iconv_close(cd);
}

const CodePageTable& TableFor(TFontCharset charset) {
  const CharsetInfo* info = FindCharset(charset);
  if (info == nullptr) info = &kCharsets[0];  // unknown charsets read as Western
  const auto index = static_cast<std::size_t>(info - kCharsets.data());
  CodePageTable& table = tables[index];
  std::call_once(table.built, [&] { Build(*info, table); });
  return table;
}

}  // namespace

std::span<const CharsetInfo> KnownCharsets() { return kCharsets; }

const CharsetInfo* FindCharset(TFontCharset charset) {
  if (charset == ANSI_CHARSET) charset = DEFAULT_CHARSET;
  for (const CharsetInfo& info : kCharsets)
    if (info.Charset == charset) return &info;
  return nullptr;
}

char32_t ByteToUnicode(TFontCharset charset, std::uint8_t byte) {
  return TableFor(charset).codePoints[byte];
}

bool ByteIsDefined(TFontCharset charset, std::uint8_t byte) {
  return TableFor(charset).defined.test(byte);
}
