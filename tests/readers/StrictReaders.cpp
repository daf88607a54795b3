// SPDX-License-Identifier: MIT
#include "StrictReaders.h"

#include "CScan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Reads BDF text, PSF1 and PSF2 files and GFXfont C source into a ReadFont, and draws a read glyph
// into a cell. Each reader resets the font, checks header values before using them as sizes, and
// walks its data from front to back, so that gaps, wrong counts and leftover bytes show up as
// errors. The first broken rule ends the read with a message and a partly filled font. BDF and PSF
// rows are padded to whole bytes and share UnpackByte, while GFXfont bitmaps run on from row to
// row and are unpacked in place.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Whitespace-separated words of one line.
std::vector<std::string_view> Words(std::string_view line) {
  // Only a space separates words, so a tab stays part of one. The results are views into the line
  // and last no longer than its text.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole text must be the number: from_chars skips no spaces and takes no plus sign or 0x
// prefix, and a number too large for long comes back as an error.
bool Integer(std::string_view text, long& value, int base = 10) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The first word is the keyword, so exactly count numbers must follow it. On failure, values may
// be partly overwritten.
bool Integers(const std::vector<std::string_view>& words, std::size_t count, long* values) {
  if (words.size() != count + 1) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!Integer(words[i + 1], values[i])) return false;
  return true;
}

// Hands out views of the text one line at a time, without the newline. The text must outlive both
// this object and the lines it gave.
class Lines {
public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    // The position stays put here, so AtEnd remains false and an unfinished last line is noticed.
    if (end == std::string_view::npos) return false;  // every line ends in a newline
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return pos_ == text_.size(); }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Little-endian, built from the highest byte down: the bytes 72 B5 4A 86 give 0x864AB572. The
// caller makes sure that four bytes are there.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// One UTF-8 character, strictly: shortest form, no surrogates, at most U+10FFFF.
bool DecodeUtf8(std::string_view bytes, std::size_t& at, char32_t& cp) {
  // The caller must ensure that at lies within bytes.
  const auto b0 = static_cast<std::uint8_t>(bytes[at]);
  int length = 0;
  char32_t min = 0;
  // Here min is the smallest character that needs this length. The bytes C0 80 decode to 0, below
  // 0x80, and so are refused as overlong. A stray continuation byte matches none of the patterns.
  if (b0 < 0x80) { cp = b0; length = 1; }
  else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1Fu; length = 2; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0Fu; length = 3; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07u; length = 4; min = 0x10000; }
  else return false;
  if (at + static_cast<std::size_t>(length) > bytes.size()) return false;
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = cp << 6 | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // The position moves only on success, so after a failure it still points at the offending
  // character.
  at += static_cast<std::size_t>(length);
  return true;
}

// Byte b of row y, most significant bit first, into the glyph's pixels;
// false when a bit past the glyph's width (the row's padding) is set.
bool UnpackByte(std::uint8_t byte, std::size_t b, int y, ReadGlyph& glyph) {
  // For a width of 10, byte 1 holds columns 8 to 15: the first two bits are stored and the other
  // six must be 0.
  for (int bit = 0; bit < 8; ++bit) {
    const std::size_t x = b * 8 + static_cast<std::size_t>(bit);
    const bool ink = (byte & (0x80u >> bit)) != 0;
    if (x >= static_cast<std::size_t>(glyph.Width)) {
      if (ink) return false;
      continue;
    }
    glyph.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.Width) + x] = ink ? 1 : 0;
  }
  return true;
}

// "uni0041", "u1F600": the Adobe Glyph List's name of a character.
std::string GlyphListName(long cp) {
  char name[16];
  // At least four digits up to U+FFFF and no padding above it: 0x41 gives uni0041, 0x1F600 gives
  // u1F600.
  std::snprintf(name, sizeof name, cp > 0xFFFF ? "u%lX" : "uni%04lX", cp);
  return name;
}

}  // namespace

// Reads the header up to CHARS, then exactly that many glyphs, each with its lines in one fixed
// order, then ENDFONT as the last line.
bool ReadBdfStrictly(std::string_view text, ReadFont& font, std::string& error) {
  font = ReadFont{};
  // X's reader takes 1023 bytes of a line and reads the rest as the next.
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    if (end - at > 1023) return Fail(error, "a line longer than 1023 bytes");
  }
  Lines lines(text);
  std::string_view line;
  if (!lines.Next(line) || line != "STARTFONT 2.1") return Fail(error, "no STARTFONT 2.1");
  long box[4] = {};
  bool haveFont = false, haveSize = false, haveBox = false;
  long chars = -1;
  // A valid CHARS line is what makes chars non-negative and ends the header. The other header
  // lines may come in any order.
  while (chars < 0) {
    if (!lines.Next(line)) return Fail(error, "the header has no end");
    const auto words = Words(line);
    if (words.empty()) return Fail(error, "an empty line in the header");
    // Comments are accepted only in the header; among the glyphs a line must be the one expected
    // next.
    if (words[0] == "COMMENT") continue;
    if (words[0] == "FONT") {
      // This flag and the two below follow the last line of their kind, so a malformed repeat
      // undoes an earlier good one.
      haveFont = words.size() >= 2;
    } else if (words[0] == "SIZE") {
      long size[3];
      haveSize = Integers(words, 3, size) && size[0] > 0;
    } else if (words[0] == "FONTBOUNDINGBOX") {
      haveBox = Integers(words, 4, box) && box[0] >= 0 && box[1] >= 0;
    } else if (words[0] == "STARTPROPERTIES") {
      long count = 0;
      if (!Integers(words, 1, &count) || count < 0) return Fail(error, "bad STARTPROPERTIES");
      // Reads exactly the number of lines announced, so that ENDPROPERTIES must be the very next
      // one.
      for (long i = 0; i < count; ++i) {
        if (!lines.Next(line)) return Fail(error, "the properties end early");
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space == 0) return Fail(error, "a property without a value");
        const std::string name(line.substr(0, space));
        std::string value(line.substr(space + 1));
        if (name == "ENDPROPERTIES") return Fail(error, "fewer properties than STARTPROPERTIES says");
        if (!value.empty() && value.front() == '"') {
          if (value.size() < 2 || value.back() != '"') return Fail(error, "an unterminated string property");
          // Inside, a quote is written twice.
          std::string unquoted;
          // The loop leaves out the outer quotes. The value "a""b" becomes a"b: the first inner
          // quote must be followed by a second, which is the one kept. A quote right before the
          // closing one has no partner inside and is refused.
          for (std::size_t k = 1; k + 1 < value.size(); ++k) {
            if (value[k] == '"' && (k + 2 >= value.size() || value[++k] != '"'))
              return Fail(error, "a lone quote inside string property " + name);
            unquoted += value[k];
          }
          value = unquoted;
        }
        // emplace does not replace an existing entry, so its false result reveals a repeated name.
        if (!font.Properties.emplace(name, value).second) return Fail(error, "property " + name + " twice");
      }
      if (!lines.Next(line) || line != "ENDPROPERTIES") return Fail(error, "more properties than STARTPROPERTIES says");
    } else if (words[0] == "CHARS") {
      if (!Integers(words, 1, &chars) || chars < 0) return Fail(error, "bad CHARS");
    } else {
      return Fail(error, "unknown header line " + std::string(line));
    }
  }
  if (!haveFont || !haveSize || !haveBox) return Fail(error, "FONT, SIZE or FONTBOUNDINGBOX missing");
  font.BoxWidth = static_cast<int>(box[0]);
  font.BoxHeight = static_cast<int>(box[1]);
  font.BoxLeft = static_cast<int>(box[2]);
  font.BoxBottom = static_cast<int>(box[3]);
  for (const char* needed : {"FONT_ASCENT", "FONT_DESCENT"}) {
    long value = 0;
    if (!font.Properties.contains(needed) || !Integer(font.Properties[needed], value) || value < 0)
      return Fail(error, std::string(needed) + " missing");
    (needed[5] == 'A' ? font.Ascent : font.Descent) = static_cast<int>(value);
  }

  // Holds only real character codes, so several glyphs may have the encoding -1.
  std::set<long> encodings;
  for (long i = 0; i < chars; ++i) {
    ReadGlyph glyph;
    if (!lines.Next(line) || !line.starts_with("STARTCHAR ")) return Fail(error, "fewer glyphs than CHARS says");
    glyph.Name = std::string(line.substr(10));
    long values[4];
    if (!lines.Next(line)) return Fail(error, "a glyph ends early");
    auto words = Words(line);
    // The form "-1 n" marks a glyph without a standard code. The second number must be an integer
    // but is not kept.
    if (words.size() == 3 && words[0] == "ENCODING" && words[1] == "-1") {
      if (!Integer(words[2], values[0])) return Fail(error, "bad ENCODING -1");
      glyph.Encoding = -1;
    } else if (words.size() == 2 && words[0] == "ENCODING" && Integer(words[1], values[0]) && values[0] >= 0) {
      glyph.Encoding = values[0];
      if (!encodings.insert(values[0]).second) return Fail(error, "ENCODING " + std::to_string(values[0]) + " twice");
      if (values[0] > 0x10FFFF || (values[0] >= 0xD800 && values[0] <= 0xDFFF))
        return Fail(error, "ENCODING " + std::to_string(values[0]) + " is no Unicode character");
      // The code was checked to be a Unicode character just above, so the name built from it fits
      // the buffer in GlyphListName.
      if (glyph.Name != GlyphListName(values[0]))
        return Fail(error, "glyph " + glyph.Name + " of ENCODING " + std::to_string(values[0]) + " is not named " +
                               GlyphListName(values[0]));
    } else {
      return Fail(error, "bad ENCODING");
    }
    if (!lines.Next(line) || Words(line).empty() || Words(line)[0] != "SWIDTH" || !Integers(Words(line), 2, values))
      return Fail(error, "bad SWIDTH");
    if (!lines.Next(line) || Words(line)[0] != "DWIDTH" || !Integers(Words(line), 2, values) || values[1] != 0)
      return Fail(error, "bad DWIDTH");
    glyph.Advance = static_cast<int>(values[0]);
    if (!lines.Next(line) || Words(line)[0] != "BBX" || !Integers(Words(line), 4, values) || values[0] < 0 || values[1] < 0)
      return Fail(error, "bad BBX");
    glyph.Width = static_cast<int>(values[0]);
    glyph.Height = static_cast<int>(values[1]);
    glyph.Left = static_cast<int>(values[2]);
    // BBX gives the box's bottom edge with y up, and Top is its upper edge with y down: a height
    // of 7 and an offset of -2 give -5.
    glyph.Top = -static_cast<int>(values[3] + values[1]);
    if ((glyph.Width == 0) != (glyph.Height == 0)) return Fail(error, "a box empty one way only");
    // Blank glyphs are exempt, as they have no ink to contain. With a font box from 0 and 8 wide,
    // a glyph at 1 may be at most 7 wide.
    if (glyph.Width > 0 && (values[2] < box[2] || values[3] < box[3] || values[2] + values[0] > box[2] + box[0] ||
                            values[3] + values[1] > box[3] + box[1]))
      return Fail(error, "a glyph's box outside FONTBOUNDINGBOX");
    if (!lines.Next(line) || line != "BITMAP") return Fail(error, "no BITMAP");
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes, written as 4 hex digits.
    const std::size_t rowBytes = (static_cast<std::size_t>(glyph.Width) + 7) / 8;
    glyph.Pixels.assign(static_cast<std::size_t>(glyph.Width) * static_cast<std::size_t>(glyph.Height), 0);
    for (int y = 0; y < glyph.Height; ++y) {
      // The exact length also keeps the digit pairs read below inside the line.
      if (!lines.Next(line) || line.size() != rowBytes * 2) return Fail(error, "a bitmap row of the wrong length");
      for (std::size_t b = 0; b < rowBytes; ++b) {
        const int hi = HexDigit(line[2 * b]), lo = HexDigit(line[2 * b + 1]);
        if (hi < 0 || lo < 0) return Fail(error, "a bitmap row that is not hex");
        if (!UnpackByte(static_cast<std::uint8_t>(hi * 16 + lo), b, y, glyph)) return Fail(error, "ink in a row's padding");
      }
    }
    if (!lines.Next(line) || line != "ENDCHAR") return Fail(error, "no ENDCHAR");
    font.Glyphs.push_back(std::move(glyph));
  }
  if (!lines.Next(line) || line != "ENDFONT") return Fail(error, "more glyphs than CHARS says, or no ENDFONT");
  // Nothing may follow the newline of ENDFONT, not even an empty line.
  if (!lines.AtEnd()) return Fail(error, "bytes after ENDFONT");
  return true;
}

// The two header forms reduce to a glyph count, the bytes of a glyph and the position of the first
// one. From there the glyphs are read alike, and only the character table differs again.
bool ReadPsfStrictly(std::string_view bytes, ReadFont& font, std::string& error) {
  font = ReadFont{};
  std::size_t count = 0, glyphBytes = 0, at = 0;
  bool psf1 = false;
  if (bytes.size() >= 4 && static_cast<std::uint8_t>(bytes[0]) == 0x36 && static_cast<std::uint8_t>(bytes[1]) == 0x04) {
    psf1 = true;
    const auto mode = static_cast<std::uint8_t>(bytes[2]);
    // Bit 0x02 announces a character table, which is required here, and bit 0x01 chooses 512
    // glyphs over 256.
    if ((mode & ~0x03u) != 0 || (mode & 0x02) == 0) return Fail(error, "PSF1 mode without a table, or unknown bits");
    count = (mode & 0x01) != 0 ? 512 : 256;
    font.CellWidth = 8;
    font.CellHeight = static_cast<std::uint8_t>(bytes[3]);
    // PSF1 glyphs are 8 pixels wide, so one byte is one row.
    glyphBytes = static_cast<std::size_t>(font.CellHeight);
    at = 4;
  } else if (bytes.size() >= 32 && Get32(bytes, 0) == 0x864AB572) {
    if (Get32(bytes, 4) != 0 || Get32(bytes, 8) != 32) return Fail(error, "PSF2 version or header size");
    // The flags must equal 1, so other bits set beside the table's are refused as well.
    if (Get32(bytes, 12) != 1) return Fail(error, "PSF2 flags do not say there is a table");
    count = Get32(bytes, 16);
    glyphBytes = Get32(bytes, 20);
    font.CellHeight = static_cast<int>(Get32(bytes, 24));
    font.CellWidth = static_cast<int>(Get32(bytes, 28));
    // A size too large for int turns negative in the conversion above and is caught by the tests
    // against 0.
    if (font.CellWidth <= 0 || font.CellHeight <= 0 || font.CellWidth > 4096 || font.CellHeight > 4096 || count > 65536)
      return Fail(error, "PSF2 sizes out of range");
    // A 12 by 24 cell needs 2 bytes a row and so 48 a glyph. Since this holds, the row loops below
    // consume exactly glyphBytes for each glyph.
    if (glyphBytes != static_cast<std::size_t>((font.CellWidth + 7) / 8) * static_cast<std::size_t>(font.CellHeight))
      return Fail(error, "PSF2 charsize does not match the cell");
    at = 32;
  } else {
    return Fail(error, "no PSF magic");
  }
  // Only PSF1 can fail here, with a height byte of 0; PSF2 heights were checked above.
  if (font.CellHeight <= 0) return Fail(error, "no rows");
  // The header tests guarantee that at is within the file, so the subtraction cannot wrap. The
  // glyph loop then reads without further length checks.
  if (bytes.size() - at < count * glyphBytes) return Fail(error, "the glyphs end early");
  const std::size_t rowBytes = (static_cast<std::size_t>(font.CellWidth) + 7) / 8;
  for (std::size_t g = 0; g < count; ++g) {
    ReadGlyph glyph;
    // For PSF this is the glyph's index; the characters it stands for come from the table below.
    glyph.Encoding = static_cast<long>(g);
    glyph.Width = font.CellWidth;
    glyph.Height = font.CellHeight;
    glyph.Pixels.assign(static_cast<std::size_t>(glyph.Width) * static_cast<std::size_t>(glyph.Height), 0);
    for (int y = 0; y < glyph.Height; ++y) {
      for (std::size_t b = 0; b < rowBytes; ++b) {
        if (!UnpackByte(static_cast<std::uint8_t>(bytes[at++]), b, y, glyph)) return Fail(error, "ink in a row's padding");
      }
    }
    font.Glyphs.push_back(std::move(glyph));
  }
  // Shared by the whole table, so a character listed twice is refused even when both entries
  // belong to one glyph.
  std::set<char32_t> seen;
  for (std::size_t g = 0; g < count; ++g) {
    // Each glyph has one list, possibly empty, which runs to its terminator: 0xFFFF in PSF1, the
    // byte 0xFF in PSF2.
    while (true) {
      if (psf1) {
        if (bytes.size() - at < 2) return Fail(error, "the table ends early");
        // Little-endian: the bytes 41 00 give U+0041.
        const auto value = static_cast<char32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                 static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        at += 2;
        if (value == 0xFFFF) break;
        // 0xFFFE introduces a sequence of characters, which this reader does not accept.
        if (value == 0xFFFE || (value >= 0xD800 && value <= 0xDFFF)) return Fail(error, "a sequence or surrogate in the table");
        font.Glyphs[g].Characters.push_back(value);
      } else {
        if (at >= bytes.size()) return Fail(error, "the table ends early");
        // Tested before decoding because 0xFF occurs in no UTF-8 character. The PSF2 sequence mark
        // 0xFE is not caught here but fails in DecodeUtf8.
        if (static_cast<std::uint8_t>(bytes[at]) == 0xFF) {
          ++at;
          break;
        }
        char32_t cp = 0;
        if (!DecodeUtf8(bytes, at, cp)) return Fail(error, "malformed UTF-8 in the table");
        font.Glyphs[g].Characters.push_back(cp);
      }
      if (!seen.insert(font.Glyphs[g].Characters.back()).second) return Fail(error, "a character on two glyphs");
    }
  }
  if (at != bytes.size()) return Fail(error, "bytes after the table");
  return true;
}

namespace {

// The numbers between "{" after `marker` and the matching "};".
bool Numbers(const std::string& text, const std::string& marker, std::vector<long>& numbers, std::string& body) {
  // Uses the first occurrence of the marker, so a caller wanting a later one must pass a shortened
  // text. Numbers are appended to what the vector already holds.
  const std::size_t start = text.find(marker);
  if (start == std::string::npos) return false;
  const std::size_t open = text.find('{', start);
  // If no opening brace was found this search gives npos too, and both are tested together below.
  const std::size_t close = text.find("};", open);
  if (open == std::string::npos || close == std::string::npos) return false;
  body = text.substr(open + 1, close - open - 1);
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    // Digits inside an identifier do not count: the 8 of uint8_t and the 12 of a name like Font12
    // are skipped.
    const bool inWord = i > 0 && (std::isalnum(static_cast<unsigned char>(body[i - 1])) != 0 || body[i - 1] == '_');
    if (!inWord && ((c >= '0' && c <= '9') || c == '-')) {
      // The token takes in all letters and digits that follow, so a suffixed literal such as 12u
      // fails as a whole instead of being read as 12.
      std::size_t j = i + 1;
      while (j < body.size() && (std::isalnum(static_cast<unsigned char>(body[j])) != 0)) ++j;
      std::string_view token(body.data() + i, j - i);
      long value = 0;
      // The sign comes off before the base is determined, so -0x10 reads as -16. A minus with no
      // digits right after it fails.
      const bool negative = token.front() == '-';
      if (negative) token.remove_prefix(1);
      int base = 10;
      if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        base = 16;
      }
      if (!Integer(token, value, base)) return false;
      numbers.push_back(negative ? -value : value);
      i = j;
    } else {
      ++i;
    }
  }
  return true;
}

}  // namespace

bool ReadGfxStrictly(std::string_view source, ReadFont& font, std::string& error) {
  font = ReadFont{};
  const std::string text = WithoutComments(source);
  std::vector<long> bitmap, table, record;
  std::string body;
  if (!Numbers(text, "Bitmaps[] PROGMEM =", bitmap, body)) return Fail(error, "no bitmap array");
  if (!Numbers(text, "Glyphs[] PROGMEM =", table, body)) return Fail(error, "no glyph table");
  // Both arrays above have their own "PROGMEM =", so the search for the record's starts at the
  // record's declaration.
  const std::size_t font_at = text.find("const GFXfont ");
  if (font_at == std::string::npos || !Numbers(text.substr(font_at), "PROGMEM =", record, body))
    return Fail(error, "no font record");
  // The pointers to the two arrays add nothing to the list, since digits within names are skipped.
  if (record.size() != 3) return Fail(error, "the font record is not first, last, yAdvance");
  font.First = static_cast<int>(record[0]);
  font.Last = static_cast<int>(record[1]);
  font.LineAdvance = static_cast<int>(record[2]);
  // Must precede the count: it ensures at least one glyph and at most 65536, with no negative
  // difference turned into a huge size.
  if (font.First < 0 || font.First > font.Last || font.Last > 0xFFFF || font.LineAdvance < 0 || font.LineAdvance > 255)
    return Fail(error, "the font record's values are out of range");
  const std::size_t count = static_cast<std::size_t>(font.Last - font.First + 1);
  // Six numbers a glyph, which is what makes the f[0] to f[5] accesses below valid.
  if (table.size() != count * 6) return Fail(error, "the glyph table does not hold last - first + 1 glyphs");
  for (long byte : bitmap)
    if (byte < 0 || byte > 255) return Fail(error, "a bitmap byte out of range");
  // The renderer counts through the bitmap with a 16-bit offset.
  if (bitmap.size() > 0x10000) return Fail(error, "a bitmap of more bytes than 16-bit offsets reach");
  std::size_t next = 0;
  for (std::size_t g = 0; g < count; ++g) {
    // In order: bitmap offset, width, height, advance, left and top.
    const long* f = &table[g * 6];
    if (f[0] < 0 || f[0] > 0xFFFF || f[1] < 0 || f[1] > 255 || f[2] < 0 || f[2] > 255 || f[3] < 0 || f[3] > 255 ||
        f[4] < -128 || f[4] > 127 || f[5] < -128 || f[5] > 127)
      return Fail(error, "a glyph field out of its type's range");
    ReadGlyph glyph;
    glyph.Encoding = font.First + static_cast<long>(g);
    glyph.Width = static_cast<int>(f[1]);
    glyph.Height = static_cast<int>(f[2]);
    glyph.Advance = static_cast<int>(f[3]);
    glyph.Left = static_cast<int>(f[4]);
    glyph.Top = static_cast<int>(f[5]);
    // Rows are not padded; only the glyph as a whole ends on a byte. A 5 by 7 glyph has 35 bits
    // and takes 5 bytes, leaving 5 bits unused.
    const std::size_t bits = static_cast<std::size_t>(glyph.Width) * static_cast<std::size_t>(glyph.Height);
    const std::size_t offset = static_cast<std::size_t>(f[0]);
    // Blank glyphs are held to this too: their offset must be where the next bitmap starts, though
    // they take no bytes.
    if (offset != next) return Fail(error, "glyph bitmaps that overlap or leave gaps");
    next = offset + (bits + 7) / 8;
    if (bits > 0 && next > bitmap.size()) return Fail(error, "a glyph's bitmap beyond the array");
    glyph.Pixels.resize(bits);
    // Most significant bit first: pixel 10 is in the second byte, shifted right by 5.
    for (std::size_t i = 0; i < bits; ++i)
      glyph.Pixels[i] = (static_cast<unsigned long>(bitmap[offset + i / 8]) >> (7 - i % 8)) & 1;
    // Visits only the unused bits of the last byte. When bits is a multiple of 8, or 0, the loop
    // does not run and no byte past the glyph is read.
    for (std::size_t i = bits; i % 8 != 0; ++i)
      if (((static_cast<unsigned long>(bitmap[offset + i / 8]) >> (7 - i % 8)) & 1) != 0)
        return Fail(error, "ink in a glyph's last byte beyond its bits");
    font.Glyphs.push_back(std::move(glyph));
  }
  // A font of blank glyphs may have one zero byte, as a C array cannot be empty.
  if (next != bitmap.size() && !(next == 0 && bitmap.size() == 1 && bitmap[0] == 0))
    return Fail(error, "bytes in the bitmap that no glyph uses");
  return true;
}

// The caller provides cellWidth * cellHeight bytes, whose old contents are cleared. The result is
// false as soon as ink falls outside, with the cell then partly drawn.
bool DrawIntoCell(const ReadGlyph& glyph, int cellWidth, int cellHeight, int baseline, std::uint8_t* cell,
                  int originColumn) {
  std::memset(cell, 0, static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight));
  for (int y = 0; y < glyph.Height; ++y) {
    for (int x = 0; x < glyph.Width; ++x) {
      // Skipped before the bounds test, so a box may reach beyond the cell as long as its ink does
      // not.
      if (glyph.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.Width) + static_cast<std::size_t>(x)] == 0)
        continue;
      // With the baseline at row 12, a glyph whose top is -7 starts at row 5.
      const int cx = originColumn + glyph.Left + x, cy = baseline + glyph.Top + y;
      if (cx < 0 || cy < 0 || cx >= cellWidth || cy >= cellHeight) return false;
      // Any non-zero pixel becomes 1, so grey levels are not kept.
      cell[static_cast<std::size_t>(cy) * static_cast<std::size_t>(cellWidth) + static_cast<std::size_t>(cx)] = 1;
    }
  }
  return true;
}
