// SPDX-License-Identifier: MIT
#include "FaceNotice.h"

#include "Characters.h"
#include "CodePage.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include FT_BDF_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {

constexpr FT_UShort CopyrightName = 0;
constexpr FT_UShort LicenseName = 13;

// Lower ranks are better; none for a record that is not read.
std::optional<int> Rank(const FT_SfntName& name) {
  const bool windowsUnicode = name.platform_id == TT_PLATFORM_MICROSOFT &&
                              (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4);
  if (windowsUnicode && name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) return 0;
  // The low ten bits hold the primary language, so British English, 0x0809, gives 0x09 too.
  if (windowsUnicode && (name.language_id & 0x3FF) == 0x09) return 1;  // the primary language English
  if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN &&
      name.language_id == TT_MAC_LANGID_ENGLISH)
    return 2;
  if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) return 3;
  if (windowsUnicode) return 4;
  return std::nullopt;
}

std::string FromUtf16(const FT_Byte* bytes, FT_UInt length) {
  std::string text;
  // Units are big-endian byte pairs; an odd last byte is ignored.
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < length) {
      const auto low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of two skips
        // the low half.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    if (unit != 0) AppendUtf8(text, unit);
  }
  return text;
}

std::string FromMacRoman(const FT_Byte* bytes, FT_UInt length) {
  std::string error;
  const std::optional<CodePage> macRoman = CodePage::Named("MACINTOSH", error);
  std::string text;
  for (FT_UInt i = 0; i < length; ++i) {
    if (bytes[i] == 0) continue;
    // Without iconv's table the upper half stays unknown rather than wrong.
    const char32_t c = bytes[i] < 0x80 ? bytes[i] : macRoman ? macRoman->ToUnicode(bytes[i]) : U'\uFFFD';
    AppendUtf8(text, c);
  }
  return text;
}

std::string SfntName(FT_Face face, FT_UShort id) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  std::optional<FT_SfntName> best;
  int bestRank = 0;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id || name.string == nullptr) continue;
    const std::optional<int> rank = Rank(name);
    // The strict comparison keeps the first of equally ranked records.
    if (rank && (!best || *rank < bestRank)) {
      best = name;
      bestRank = *rank;
    }
  }
  if (!best) return {};
  // Rank admits only Roman records from the Macintosh platform, so the platform alone picks the
  // decoder here.
  if (best->platform_id == TT_PLATFORM_MACINTOSH) return FromMacRoman(best->string, best->string_len);
  return FromUtf16(best->string, best->string_len);
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    // Indexed by length, these minimums reject overlong forms: C0 80 decodes to 0, below 0x80.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string BdfProperty(FT_Face face, const char* property) {
  BDF_PropertyRec value;
  if (FT_Get_BDF_Property(face, property, &value) != 0 || value.type != BDF_PROPERTY_TYPE_ATOM ||
      value.u.atom == nullptr)
    return {};
  const std::string_view text(value.u.atom);
  if (ValidUtf8(text)) return std::string(text);
  std::string latin1;
  // Latin-1 bytes equal their code points; the unsigned cast keeps 0xE9 as U+00E9 where char is
  // signed.
  for (const char c : text) AppendUtf8(latin1, static_cast<unsigned char>(c));
  return latin1;
}

}  // namespace

void ReadFaceNotice(FT_Face face, ResolvedFace& resolved) {
  // An sfnt face returns here even when both names are empty, without trying the BDF properties.
  if (FT_IS_SFNT(face)) {
    resolved.Copyright = SfntName(face, CopyrightName);
    resolved.License = SfntName(face, LicenseName);
    return;
  }
  resolved.Copyright = BdfProperty(face, "COPYRIGHT");
  resolved.License = BdfProperty(face, "NOTICE");
}
