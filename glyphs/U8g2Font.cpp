// SPDX-License-Identifier: MIT
#include "U8g2Font.h"

#include "CText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The bits an unsigned field needs for `value`, and a signed one (held as
// value + 2^(bits - 1)), at least one.
int UnsignedBits(int value) { return static_cast<int>(std::bit_width(static_cast<unsigned>(value))); }
int SignedBits(int value) { return 1 + UnsignedBits(value < 0 ? -value - 1 : value); }

// A glyph's pixels as runs: how many background pixels, then how many ink,
// row after row through its box; the last pair may have no ink.
struct RunPair {
  int Background = 0;
  int Ink = 0;
  friend bool operator==(const RunPair&, const RunPair&) = default;
};

std::vector<RunPair> RunsOf(const std::vector<std::uint8_t>& pixels) {
  std::vector<RunPair> pairs;
  for (auto at = pixels.begin(); at != pixels.end();) {
    const auto ink = std::find_if(at, pixels.end(), [](std::uint8_t pixel) { return pixel != 0; });
    const auto background = std::find(ink, pixels.end(), std::uint8_t{0});
    pairs.push_back({static_cast<int>(ink - at), static_cast<int>(background - ink)});
    at = background;
  }
  return pairs;
}

// The pairs as the stream holds them, each part at most its field's largest:
// a long background as pairs without ink, a long ink run as pairs after the
// background, each pair written in full or, when it repeats the one before,
// as one bit. `emit` returns false to stop.
template <class Emit>
void SplitRuns(const std::vector<RunPair>& pairs, int backgroundBits, int inkBits, Emit emit) {
  const int maxBackground = (1 << backgroundBits) - 1, maxInk = (1 << inkBits) - 1;
  for (RunPair pair : pairs) {
    while (pair.Background > maxBackground) {
      if (!emit(RunPair{maxBackground, 0})) return;
      pair.Background -= maxBackground;
    }
    while (pair.Ink > maxInk) {
      if (!emit(RunPair{pair.Background, maxInk})) return;
      pair.Background = 0;
      pair.Ink -= maxInk;
    }
    if ((pair.Background != 0 || pair.Ink != 0) && !emit(pair)) return;
  }
}

// The bits of a glyph's runs as SplitRuns gives them, for every pair of
// widths at once ([background bits - 1][ink bits - 1]): each new pair is a 0
// bit and its two fields (the first has no 0 bit before it), each repeat a 1
// bit, and a 0 bit ends, so with E pairs written of which R repeat the one
// before, the runs take (backgroundBits + inkBits) * (E - R) + E bits. E, and
// the repeats within one run pair, part into a sum over background widths and
// one over ink widths; a repeat across two run pairs needs both. RunsOf gives
// ink to every pair but the last and background to every pair but the first.
using RunBitsTable = std::array<std::array<std::uint32_t, 8>, 8>;

RunBitsTable AllRunBits(const std::vector<RunPair>& pairs) {
  std::array<int, 9> writtenB{}, repeatsB{}, writtenI{}, repeatsI{};
  // Repeats across two run pairs: from an ink width on ([b][i], summed over
  // i below), or at one ink width only.
  std::array<std::array<int, 10>, 9> acrossFrom{}, acrossAt{};
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const int background = pairs[k].Background, ink = pairs[k].Ink;
    // A background longer than the field: (max, 0) pairs, then the rest.
    for (int b = 1; b < std::min(9, UnsignedBits(background)); ++b) {
      const int max = (1 << b) - 1, longRuns = (background - 1) / max, rest = background - longRuns * max;
      writtenB[b] += longRuns;
      repeatsB[b] += longRuns - 1 + (ink == 0 && rest == max ? 1 : 0);
    }
    // An ink run longer than the field: (background, max), (0, max)..., (0, rest).
    for (int i = 1; i < std::min(9, UnsignedBits(ink)); ++i) {
      const int max = (1 << i) - 1, longRuns = (ink - 1) / max, rest = ink - longRuns * max;
      writtenI[i] += longRuns;
      if (longRuns == 1)
        repeatsI[i] += background == 0 && rest == max ? 1 : 0;
      else
        repeatsI[i] += (background == 0 ? 1 : 0) + longRuns - 2 + (rest == max ? 1 : 0);
    }
    if (k == 0) continue;
    // This pair's first written pair repeats the last one before only when
    // neither of its runs is split and the pair before ends in its own
    // (rest of background, ink): the same ink, or, when this ink is split,
    // an ink of the field's largest.
    const int before = pairs[k - 1].Background, inkBefore = pairs[k - 1].Ink;
    int inkFrom = 0, inkAt = 0;
    if (inkBefore == ink)
      inkFrom = UnsignedBits(ink);
    else if (ink > inkBefore && (inkBefore & (inkBefore + 1)) == 0)
      inkAt = UnsignedBits(inkBefore);
    if ((inkFrom == 0 || inkFrom > 8) && (inkAt == 0 || inkAt > 8)) continue;
    for (int b = std::max(1, UnsignedBits(background)); b <= 8; ++b) {
      const int max = (1 << b) - 1;
      const int restBefore = before <= max ? before : before - (before - 1) / max * max;
      if (restBefore != background) continue;
      if (inkFrom != 0 && inkFrom <= 8) ++acrossFrom[b][inkFrom];
      if (inkAt != 0 && inkAt <= 8) ++acrossAt[b][inkAt];
    }
  }
  RunBitsTable table{};
  const auto count = static_cast<int>(pairs.size());
  for (int b = 1; b <= 8; ++b) {
    int across = 0;
    for (int i = 1; i <= 8; ++i) {
      across += acrossFrom[b][i];
      const int written = count + writtenB[b] + writtenI[i];
      const int repeats = repeatsB[b] + repeatsI[i] + across + acrossAt[b][i];
      table[b - 1][i - 1] = static_cast<std::uint32_t>(written == 0 ? 1 : (b + i) * (written - repeats) + written);
    }
  }
  return table;
}

class BitStream {
public:
  explicit BitStream(std::vector<std::uint8_t>& out) : out_(out) {}
  // `bits` bits of value, its least significant first, gathered into whole
  // bytes; Flush writes the last byte begun.
  void Put(unsigned value, int bits) {
    pending_ |= static_cast<std::uint64_t>(value & ((1u << bits) - 1)) << filled_;
    for (filled_ += bits; filled_ >= 8; filled_ -= 8, pending_ >>= 8) out_.push_back(static_cast<std::uint8_t>(pending_));
  }
  void Flush() {
    if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_));
    pending_ = 0;
    filled_ = 0;
  }

private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t pending_ = 0;
  int filled_ = 0;
};

struct FieldBits {
  int Width = 0, Height = 0, Left = 1, Bottom = 1, Advance = 1;
};

struct U8g2Glyph {
  char32_t CodePoint = 0;
  OriginBox Box;
  int Advance = 0;
  std::vector<RunPair> Runs;
  RunBitsTable RunBits{};
};

std::size_t HeaderBytes(char32_t cp) { return cp < 0x100 ? 2 : 3; }

std::size_t RecordBytes(const U8g2Glyph& g, const FieldBits& fields, int backgroundBits, int inkBits) {
  std::size_t bits = static_cast<std::size_t>(fields.Width + fields.Height + fields.Left + fields.Bottom + fields.Advance);
  // u8g2 reads no runs of a glyph without width.
  if (g.Box.Width > 0) bits += g.RunBits[static_cast<std::size_t>(backgroundBits - 1)][static_cast<std::size_t>(inkBits - 1)];
  return HeaderBytes(g.CodePoint) + (bits + 7) / 8;
}

void AppendRecord(std::vector<std::uint8_t>& font, const U8g2Glyph& g, const FieldBits& fields, int backgroundBits,
                  int inkBits) {
  const std::size_t start = font.size();
  if (g.CodePoint >= 0x100) font.push_back(static_cast<std::uint8_t>(g.CodePoint >> 8));
  font.push_back(static_cast<std::uint8_t>(g.CodePoint & 0xFF));
  font.push_back(0);  // the size, once known
  BitStream stream(font);
  stream.Put(static_cast<unsigned>(g.Box.Width), fields.Width);
  stream.Put(static_cast<unsigned>(g.Box.Height), fields.Height);
  stream.Put(static_cast<unsigned>(g.Box.Left + (1 << (fields.Left - 1))), fields.Left);
  stream.Put(static_cast<unsigned>(g.Box.Bottom + (1 << (fields.Bottom - 1))), fields.Bottom);
  stream.Put(static_cast<unsigned>(g.Advance + (1 << (fields.Advance - 1))), fields.Advance);
  if (g.Box.Width > 0) {
    bool first = true;
    RunPair last;
    SplitRuns(g.Runs, backgroundBits, inkBits, [&](const RunPair& pair) {
      if (!first && pair == last) {
        stream.Put(1, 1);
        return true;
      }
      if (!first) stream.Put(0, 1);
      stream.Put(static_cast<unsigned>(pair.Background), backgroundBits);
      stream.Put(static_cast<unsigned>(pair.Ink), inkBits);
      first = false;
      last = pair;
      return true;
    });
    stream.Put(0, 1);
  }
  stream.Flush();
  font[start + HeaderBytes(g.CodePoint) - 1] = static_cast<std::uint8_t>(font.size() - start);
}

void PutWord(std::vector<std::uint8_t>& font, std::size_t at, std::size_t value) {
  font[at] = static_cast<std::uint8_t>(value >> 8);
  font[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}


}  // namespace

ContainerOutcome EncodeU8g2(const FontImage& image, const FaceDescription& face, const std::string& name,
                            const CodeSet& codes) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> metrics;
  if (!ContainerGlyphs(image, metrics, outcome.Error)) return outcome;
  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, outcome.Error, codes)) return outcome;
  const std::string refused = "the u8g2 font does not fit its fields: ";
  if (characters.empty()) {
    outcome.Error = "the u8g2 font would hold no character";
    return outcome;
  }
  if (characters.back().CodePoint > U8g2LastCharacter) {
    outcome.Error = refused + CodePointText(characters.back().CodePoint) +
                    " is past U+FFFF, the last character that 16-bit encodings name";
    return outcome;
  }

  std::vector<U8g2Glyph> glyphs;
  glyphs.reserve(characters.size());
  FieldBits fields;
  std::vector<std::uint8_t> pixels;
  for (const CharacterGlyph& c : characters) {
    const ContainerGlyph& m = metrics[static_cast<std::size_t>(c.Glyph)];
    U8g2Glyph g{c.CodePoint, BoxFromOrigin(image, m.Ink), m.Advance, {}};
    const std::string which = CharacterLabel(image, face.Encoding, c);
    if (g.Box.Left < -128 || g.Box.Left > 127 || g.Box.Bottom < -128 || g.Box.Bottom > 127) {
      outcome.Error = refused + which + " lies " + std::to_string(g.Box.Left) + "," + std::to_string(g.Box.Bottom) +
                      " from its origin, more than the signed 8-bit offsets hold";
    } else if (g.Advance < -128 || g.Advance > 127) {
      outcome.Error = refused + which + " advances " + std::to_string(g.Advance) +
                      " pixels, outside the -128..127 of the signed 8-bit advance";
    } else if (g.Box.Width > U8g2MaxGlyphSide || g.Box.Height > U8g2MaxGlyphSide) {
      outcome.Error = refused + which + " is " + std::to_string(g.Box.Width) + "x" + std::to_string(g.Box.Height) +
                      " pixels, more than the " + std::to_string(U8g2MaxGlyphSide) +
                      " a side that u8g2 draws, its width and height being signed bytes";
    }
    if (!outcome.Ok()) return outcome;
    CopyInk(image, c.Glyph, pixels);
    g.Runs = RunsOf(pixels);
    g.RunBits = AllRunBits(g.Runs);
    fields.Width = std::max(fields.Width, UnsignedBits(g.Box.Width));
    fields.Height = std::max(fields.Height, UnsignedBits(g.Box.Height));
    fields.Left = std::max(fields.Left, SignedBits(g.Box.Left));
    fields.Bottom = std::max(fields.Bottom, SignedBits(g.Box.Bottom));
    fields.Advance = std::max(fields.Advance, SignedBits(g.Advance));
    glyphs.push_back(std::move(g));
  }

  // The run widths that make the smallest font whose every record fits; a
  // pair of widths is given up once it can no longer be the smallest.
  const auto sizeWith = [&](int backgroundBits, int inkBits, std::size_t bound) {
    std::size_t size = 0;
    for (const U8g2Glyph& g : glyphs) {
      const std::size_t bytes = RecordBytes(g, fields, backgroundBits, inkBits);
      size += bytes;
      if (bytes > U8g2MaxRecordBytes || size >= bound) return SIZE_MAX;
    }
    return size;
  };
  int bestBackground = 0, bestInk = 0;
  std::size_t bestSize = SIZE_MAX;
  // Widths near those that suit most fonts first, so that the smallest so
  // far soon rules the others out; every pair is still tried, and of two
  // of one size the first tried is kept.
  std::array<std::pair<int, int>, 64> widths{};
  for (int i = 0; i < 64; ++i) widths[static_cast<std::size_t>(i)] = {1 + i / 8, 1 + i % 8};
  std::stable_sort(widths.begin(), widths.end(), [](const auto& a, const auto& b) {
    return std::abs(a.first - 4) + std::abs(a.second - 3) < std::abs(b.first - 4) + std::abs(b.second - 3);
  });
  for (const auto& [backgroundBits, inkBits] : widths) {
    const std::size_t size = sizeWith(backgroundBits, inkBits, bestSize);
    if (size >= bestSize) continue;
    bestSize = size;
    bestBackground = backgroundBits;
    bestInk = inkBits;
  }
  if (bestSize == SIZE_MAX) {
    // Whatever the widths, some record passes 255 bytes: name the first glyph
    // that passes them under every pair of widths, with its smallest record,
    // or else the one that passes them under the pair that comes closest.
    const auto smallestRecord = [&](const U8g2Glyph& g) {
      std::size_t smallest = SIZE_MAX;
      for (int backgroundBits = 1; backgroundBits <= 8; ++backgroundBits)
        for (int inkBits = 1; inkBits <= 8; ++inkBits)
          smallest = std::min(smallest, RecordBytes(g, fields, backgroundBits, inkBits));
      return smallest;
    };
    std::size_t at = 0, bytes = 0;
    for (; at < glyphs.size() && (bytes = smallestRecord(glyphs[at])) <= U8g2MaxRecordBytes; ++at) {
    }
    if (at == glyphs.size()) {
      std::size_t closest = SIZE_MAX;
      for (int backgroundBits = 1; backgroundBits <= 8; ++backgroundBits) {
        for (int inkBits = 1; inkBits <= 8; ++inkBits) {
          std::size_t largest = 0, largestAt = 0;
          for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const std::size_t record = RecordBytes(glyphs[i], fields, backgroundBits, inkBits);
            if (record > largest) largest = record, largestAt = i;
          }
          if (largest < closest) closest = largest, bytes = largest, at = largestAt;
        }
      }
    }
    outcome.Error = refused + "the record of " + CharacterLabel(image, face.Encoding, characters[at]) +
                    " would take " + std::to_string(bytes) + " bytes, more than the " +
                    std::to_string(U8g2MaxRecordBytes) + " its size byte counts";
    return outcome;
  }

  // The font's box, and the heights u8g2 places text by.
  int left = INT_MAX, bottom = INT_MAX, right = INT_MIN, top = INT_MIN;
  for (const U8g2Glyph& g : glyphs) {
    if (g.Box.Width == 0) continue;
    left = std::min(left, g.Box.Left);
    bottom = std::min(bottom, g.Box.Bottom);
    right = std::max(right, g.Box.Left + g.Box.Width);
    top = std::max(top, g.Box.Bottom + g.Box.Height);
  }
  if (left > right) left = right = bottom = top = 0;
  const auto find = [&](char32_t cp) -> const U8g2Glyph* {
    const auto at = std::lower_bound(glyphs.begin(), glyphs.end(), cp,
                                     [](const U8g2Glyph& g, char32_t c) { return g.CodePoint < c; });
    return at != glyphs.end() && at->CodePoint == cp && at->Box.Width > 0 ? &*at : nullptr;
  };
  const auto ascent = [](const U8g2Glyph* g) { return g->Box.Bottom + g->Box.Height; };
  const U8g2Glyph* capital = find('A') != nullptr ? find('A') : find('1');
  const int ascentA = capital != nullptr ? ascent(capital) : 0;
  const int descentG = find('g') != nullptr ? find('g')->Box.Bottom : 0;
  const int ascentParen = find('(') != nullptr ? ascent(find('(')) : ascentA;
  const int descentParen = find(')') != nullptr ? find(')')->Box.Bottom : descentG;
  // The box's sides are unsigned bytes and the heights signed ones, which
  // glyphs that each fit their own fields may still pass together.
  if (right - left > 255 || top - bottom > 255) {
    outcome.Error = refused + "its glyphs span " + std::to_string(right - left) + "x" + std::to_string(top - bottom) +
                    " pixels together, more than the 255 a side of the font's 8-bit box";
    return outcome;
  }
  if (ascentA > 127 || ascentParen > 127) {
    const bool capitalRises = ascentA > 127;
    outcome.Error = refused + "'" + (capitalRises ? (find('A') != nullptr ? "A" : "1") : "(") + "' rises " +
                    std::to_string(capitalRises ? ascentA : ascentParen) +
                    " pixels above the baseline, more than the 127 of the signed 8-bit ascent";
    return outcome;
  }

  std::vector<std::uint8_t> font(U8g2HeaderBytes, 0);
  font[0] = static_cast<std::uint8_t>(std::min<std::size_t>(glyphs.size(), 255));
  font[1] = 0;  // each glyph its own box
  font[2] = static_cast<std::uint8_t>(bestBackground);
  font[3] = static_cast<std::uint8_t>(bestInk);
  font[4] = static_cast<std::uint8_t>(fields.Width);
  font[5] = static_cast<std::uint8_t>(fields.Height);
  font[6] = static_cast<std::uint8_t>(fields.Left);
  font[7] = static_cast<std::uint8_t>(fields.Bottom);
  font[8] = static_cast<std::uint8_t>(fields.Advance);
  font[9] = static_cast<std::uint8_t>(right - left);
  font[10] = static_cast<std::uint8_t>(top - bottom);
  font[11] = static_cast<std::uint8_t>(left);
  font[12] = static_cast<std::uint8_t>(bottom);
  font[13] = static_cast<std::uint8_t>(ascentA);
  font[14] = static_cast<std::uint8_t>(descentG);
  font[15] = static_cast<std::uint8_t>(ascentParen);
  font[16] = static_cast<std::uint8_t>(descentParen);
  font.reserve(U8g2HeaderBytes + bestSize + 8 + 4 * (glyphs.size() / U8g2GlyphsPerLookup + 1));

  // Below U+0100: the records, ascending, and two zero bytes. A search for
  // 'A' or 'a' and on starts at the first record from them.
  std::size_t posA = SIZE_MAX, posLowerA = SIZE_MAX;
  std::size_t i = 0;
  for (; i < glyphs.size() && glyphs[i].CodePoint < 0x100; ++i) {
    if (posA == SIZE_MAX && glyphs[i].CodePoint >= 'A') posA = font.size() - U8g2HeaderBytes;
    if (posLowerA == SIZE_MAX && glyphs[i].CodePoint >= 'a') posLowerA = font.size() - U8g2HeaderBytes;
    AppendRecord(font, glyphs[i], fields, bestBackground, bestInk);
  }
  const std::size_t smallEnd = font.size() - U8g2HeaderBytes;
  PutWord(font, 17, std::min(posA, smallEnd));
  PutWord(font, 19, std::min(posLowerA, smallEnd));
  font.insert(font.end(), {0, 0});

  // From U+0100: a table of entries of the distance to a block of records
  // from the block before (from the table, for the first) and the block's
  // last character, the last entry's U+FFFF; then the blocks and two zeros.
  PutWord(font, 21, font.size() - U8g2HeaderBytes);
  const std::size_t large = glyphs.size() - i;
  const std::size_t entries = std::max<std::size_t>(1, (large + U8g2GlyphsPerLookup - 1) / U8g2GlyphsPerLookup);
  const std::size_t table = font.size();
  font.resize(table + 4 * entries, 0);
  std::size_t blockFrom = table;
  for (std::size_t entry = 0; entry < entries; ++entry) {
    const std::size_t blockStart = font.size();
    const std::size_t end = std::min(glyphs.size(), i + U8g2GlyphsPerLookup);
    for (; i < end; ++i) AppendRecord(font, glyphs[i], fields, bestBackground, bestInk);
    PutWord(font, table + 4 * entry, blockStart - blockFrom);
    PutWord(font, table + 4 * entry + 2, entry + 1 == entries ? 0xFFFF : glyphs[i - 1].CodePoint);
    blockFrom = blockStart;
  }
  font.insert(font.end(), {0, 0});

  const std::string guard = DeclaredName(U8g2GuardForm, name);
  const std::size_t fromU100 = large;
  TextBytes text(outcome.Bytes);
  text.reserve(font.size() * 6 + 4096);
  text += "/* A u8g2 font written by Tarnby.\n";
  text += " *\n";
  text += " * Face:       " + CommentSafe(face.Family + " " + face.StyleName) + "\n";
  text += " * Size:       " + std::to_string(face.PointSize) + " pt, " + std::to_string(face.PixelSize) +
          " px em at 96 dpi\n";
  text += " * Characters: " + std::to_string(glyphs.size()) + ", " + CommentSafe(CharactersInfo(image, face, characters)) +
          "\n";
  text += " * Box:        " + std::to_string(right - left) + "x" + std::to_string(top - bottom) + " at " +
          std::to_string(left) + "," + std::to_string(bottom) + " from the origin, 'A' " + std::to_string(ascentA) +
          " high\n";
  text += " *\n";
  text += " * Include this header after U8g2lib.h (or u8g2.h), then choose the font and\n";
  text += " * draw UTF-8 text with it, the origin on the baseline:\n";
  text += " *\n";
  text += " *   u8g2.setFont(" + name + ");\n";
  text += " *   u8g2.drawUTF8(0, 20, \"Text\");\n";
  text += NoticeBlock(face.Copyright, face.License);
  text += " */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  text += "#include <stdint.h>\n\n";
  text += "#if defined(U8G2_FONT_SECTION)\n#define TARNBY_U8G2_SECTION(name) U8G2_FONT_SECTION(name)\n";
  text += "#elif defined(__AVR__)\n#include <avr/pgmspace.h>\n#define TARNBY_U8G2_SECTION(name) PROGMEM\n";
  text += "#else\n#define TARNBY_U8G2_SECTION(name)\n#endif\n\n";
  // Numbers rather than the string literals of u8g2's own fonts, which strict
  // compilers limit in length.
  text += "const uint8_t " + name + "[" + std::to_string(font.size()) + "] TARNBY_U8G2_SECTION(\"" + name + "\") = {\n";
  AppendByteLines(text, font.data(), font.size());
  text += "};\n\n#undef TARNBY_U8G2_SECTION\n\n#endif\n";

  std::size_t largest = 0;
  for (const U8g2Glyph& g : glyphs) largest = std::max(largest, RecordBytes(g, fields, bestBackground, bestInk));
  outcome.Info = {{"glyphs", std::to_string(glyphs.size()) + ", " + CodePointText(glyphs.front().CodePoint) + ".." +
                                 CodePointText(glyphs.back().CodePoint) + ", " + std::to_string(fromU100) +
                                 " from U+0100"},
                  {"bounds", std::to_string(right - left) + "x" + std::to_string(top - bottom) + " at " +
                                 std::to_string(left) + "," + std::to_string(bottom) + " from the origin"},
                  {"runs", std::to_string(bestBackground) + " bits of background, " + std::to_string(bestInk) +
                               " of ink; largest record " + std::to_string(largest) + " of " +
                               std::to_string(U8g2MaxRecordBytes) + " bytes"},
                  {"encoding", CharactersInfo(image, face, characters)},
                  {"array", std::to_string(font.size()) + " bytes"}};
  return outcome;
}
