// SPDX-License-Identifier: MIT
#include "LvglFont.h"

#include "CText.h"
#include "Characters.h"

#include <algorithm>

namespace {

// Beyond this many characters a run costs less as a map of its own than in
// a sparse list (a map is about 20 bytes, a sparse entry 2, and the run
// splits the sparse list around it into two maps).
constexpr int ShortestRunMap = 24;
// A map's range_length and a sparse list's entries are 16-bit.
constexpr int LongestMap = 65535;

struct CharacterMap {
  char32_t First = 0;
  int Length = 0;         // range_length: the last character is First + Length - 1
  std::size_t Begin = 0;  // its first glyph in the list of characters
  int Count = 0;          // its glyphs, Length of them in a run
  bool Sparse = false;
  // LVGL 8.3 takes the character one past a run's range for the run's too and
  // would draw the next glyph (past the table after the last run); a blank
  // glyph there draws nothing in its place. LVGL 9 checks the range exactly.
  bool Blank = false;
};

// Where the run of consecutive characters starting at `at` ends, one past it,
// taking at most `longest`.
std::size_t RunEnd(const std::vector<CharacterGlyph>& glyphs, std::size_t at, std::size_t longest) {
  std::size_t end = at + 1;
  while (end < glyphs.size() && end - at < longest && glyphs[end].CodePoint == glyphs[end - 1].CodePoint + 1) ++end;
  return end;
}

// The glyphs cut into maps in order: runs of at least `shortestRun`
// characters as runs, the others gathered into sparse lists whose offsets
// stay in 16 bits. Runs stay whole in a sparse list, so a map always ends
// before a gap; only a run longer than a map holds goes on in the next one.
std::vector<CharacterMap> PlanMaps(const std::vector<CharacterGlyph>& glyphs, int shortestRun) {
  std::vector<CharacterMap> maps;
  std::size_t at = 0;
  while (at < glyphs.size()) {
    std::size_t end = RunEnd(glyphs, at, LongestMap);
    if (static_cast<int>(end - at) >= shortestRun) {
      maps.push_back({glyphs[at].CodePoint, static_cast<int>(end - at), at, static_cast<int>(end - at), false, false});
      at = end;
      continue;
    }
    const std::size_t begin = at;
    do {
      at = end;
      if (at == glyphs.size()) break;
      end = RunEnd(glyphs, at, LongestMap);
    } while (static_cast<int>(end - at) < shortestRun &&
             glyphs[end - 1].CodePoint - glyphs[begin].CodePoint < static_cast<char32_t>(LongestMap));
    maps.push_back({glyphs[begin].CodePoint,
                    static_cast<int>(glyphs[at - 1].CodePoint - glyphs[begin].CodePoint) + 1, begin,
                    static_cast<int>(at - begin), true, false});
  }
  for (std::size_t m = 0; m < maps.size(); ++m) {
    const bool continues = m + 1 < maps.size() &&
                           maps[m + 1].First == maps[m].First + static_cast<char32_t>(maps[m].Length);
    maps[m].Blank = !maps[m].Sparse && !continues;
  }
  return maps;
}

// Pixels of `depth` bits, most significant first, run together and padded
// to a whole byte at the end.
void PackDepth(const std::vector<std::uint8_t>& pixels, int depth, std::vector<std::uint8_t>& out) {
  out.assign((pixels.size() * static_cast<std::size_t>(depth) + 7) / 8, 0);
  if (depth == 1) {
    const std::size_t n = PackPixels(pixels.data(), static_cast<int>(pixels.size()), out.data());
    out.resize(n);
    return;
  }
  const unsigned mask = (1u << depth) - 1;
  std::size_t bit = 0;
  for (const std::uint8_t p : pixels) {
    out[bit / 8] |= static_cast<std::uint8_t>((p & mask) << (8 - depth - bit % 8));
    bit += static_cast<std::size_t>(depth);
  }
}

// Bits written most significant first, from a glyph's first byte.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(unsigned value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      if (used_ == 0) out_.push_back(0);
      if ((value >> b) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
      used_ = (used_ + 1) % 8;
    }
  }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;  // bits of the last byte taken
};

// LVGL's compressed bitmap of a glyph `width` pixels wide, as its text
// format's decompressor reads it. Each row after the first is XORed with the
// row above; then all rows run on as one code, the decoder's state kept from
// row to row. A value is written in `depth` bits. The same value read twice
// running starts a repeat: each 1 bit after it is one more pixel of it, and a
// 0 bit is followed by the next value. The eleventh 1 bit is followed by a
// 6-bit count C: the run then holds 12 + C pixels in all, and the next value
// follows, written without a 0 bit before it.
void CompressGlyph(const std::vector<std::uint8_t>& pixels, int width, int depth, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> v(pixels);
  const auto w = static_cast<std::size_t>(width);
  for (std::size_t i = v.size(); i-- > w;) v[i] ^= pixels[i - w];
  BitWriter bits(out);
  const std::size_t n = v.size();
  std::size_t i = 0;
  bool repeating = false;  // after 1 bits of a repeat: a new value needs a 0 bit first
  while (i < n) {
    const std::uint8_t value = v[i];
    std::size_t length = 1;
    while (i + length < n && v[i + length] == value) ++length;
    std::size_t run = length;
    if (repeating) bits.Put(0, 1);
    bits.Put(value, depth);
    --run;
    repeating = false;
    while (run > 0) {
      bits.Put(value, depth);  // the second of the run starts the repeat
      --run;
      const std::size_t ones = std::min<std::size_t>(run, 10);
      bits.Put((1u << ones) - 1, static_cast<int>(ones));
      run -= ones;
      if (run == 0) {
        repeating = true;
        break;
      }
      const std::size_t count = std::min<std::size_t>(run, 63);
      bits.Put(1, 1);
      bits.Put(static_cast<unsigned>(count), 6);
      run -= count;
      // A run past 75 pixels goes on from a value of its own.
      if (run > 0) {
        bits.Put(value, depth);
        --run;
      }
    }
    i += length;
  }
}

struct Descriptor {
  std::size_t BitmapIndex = 0;
  std::size_t Bytes = 0;
  int Advance = 0;  // in 1/16 pixel
  OriginBox Box;
};

void AppendDescriptor(TextBytes& text, const Descriptor& d) {
  text += "  {.bitmap_index = ";
  AppendNumber(text, static_cast<long long>(d.BitmapIndex));
  text += ", .adv_w = ";
  AppendNumber(text, d.Advance);
  text += ", .box_w = ";
  AppendNumber(text, d.Box.Width);
  text += ", .box_h = ";
  AppendNumber(text, d.Box.Height);
  text += ", .ofs_x = ";
  AppendNumber(text, d.Box.Left);
  text += ", .ofs_y = ";
  AppendNumber(text, d.Box.Bottom);
  text += "},";
}

}  // namespace

ContainerOutcome EncodeLvgl(const FontImage& image, const FaceDescription& face, const std::string& name,
                            const CodeSet& codes, LvglBitmaps bitmaps) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> metrics;
  if (!ContainerGlyphs(image, metrics, outcome.Error)) return outcome;
  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, outcome.Error, codes)) return outcome;
  // LVGL looks up no glyph for U+0000, which ends its strings.
  if (!characters.empty() && characters.front().CodePoint == 0) characters.erase(characters.begin());
  const std::string refused = "the LVGL font does not fit its fields: ";
  if (characters.empty()) {
    outcome.Error = "the LVGL font would hold no character";
    return outcome;
  }
  if (image.Depth != 1 && image.Depth != 2 && image.Depth != 4 && image.Depth != 8) {
    outcome.Error = "LVGL draws 1, 2, 4 or 8 bits per pixel, not " + std::to_string(image.Depth);
    return outcome;
  }
  const bool compressed = bitmaps == LvglBitmaps::Compressed;
  if (compressed && !LvglCompresses(image.Depth)) {
    outcome.Error = "LVGL compresses 2 or 4 bits per pixel, not " + std::to_string(image.Depth);
    return outcome;
  }

  int shortestRun = ShortestRunMap;
  std::vector<CharacterMap> maps = PlanMaps(characters, shortestRun);
  while (maps.size() > static_cast<std::size_t>(LvglMaxCharacterMaps) && shortestRun < LongestMap) {
    shortestRun = std::min(shortestRun * 2, LongestMap);
    maps = PlanMaps(characters, shortestRun);
  }
  if (maps.size() > static_cast<std::size_t>(LvglMaxCharacterMaps)) {
    outcome.Error = refused + "its characters need " + std::to_string(maps.size()) + " character maps, more than the " +
                    std::to_string(LvglMaxCharacterMaps) + " that the 9-bit cmap_num counts";
    return outcome;
  }
  std::size_t ids = 1;  // id 0 is reserved
  for (const CharacterMap& map : maps) ids += static_cast<std::size_t>(map.Count) + (map.Blank ? 1 : 0);
  if (ids > static_cast<std::size_t>(LvglMaxGlyphIds)) {
    outcome.Error = refused + "it needs " + std::to_string(ids) + " glyph descriptors, more than the " +
                    std::to_string(LvglMaxGlyphIds) + " that 16-bit glyph ids reach";
    return outcome;
  }

  // Every descriptor and bitmap, and the check of their fields, before any text.
  std::vector<Descriptor> descriptors(characters.size());
  std::vector<std::uint8_t> bitmap, box, packed;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const ContainerGlyph& g = metrics[static_cast<std::size_t>(characters[i].Glyph)];
    Descriptor& d = descriptors[i];
    const std::size_t offset = bitmap.size();
    d.BitmapIndex = offset;
    d.Box = BoxFromOrigin(image, g.Ink);
    d.Advance = g.Advance * 16;
    const auto which = [&] { return CharacterLabel(image, face.Encoding, characters[i]); };
    if (d.Box.Width > 255 || d.Box.Height > 255) {
      outcome.Error = refused + which() + " is " + std::to_string(d.Box.Width) + "x" + std::to_string(d.Box.Height) +
                      " pixels, more than the 8-bit box_w and box_h hold";
    } else if (g.Advance < 0 || g.Advance > LvglMaxAdvance) {
      outcome.Error = refused + which() + " advances " + std::to_string(g.Advance) + " pixels, outside the 0.." +
                      std::to_string(LvglMaxAdvance) + " that the 12-bit adv_w holds";
    } else if (d.Box.Left < -128 || d.Box.Left > 127 || d.Box.Bottom < -128 || d.Box.Bottom > 127) {
      outcome.Error = refused + which() + " lies " + std::to_string(d.Box.Left) + "," + std::to_string(d.Box.Bottom) +
                      " from its origin, more than the signed 8-bit ofs_x and ofs_y hold";
    } else if (offset >= LvglMaxBitmapBytes) {
      outcome.Error = refused + "the bitmap of " + which() + " starts at byte " + std::to_string(offset) +
                      ", past the " + std::to_string(LvglMaxBitmapBytes) + " that the 20-bit bitmap_index reaches";
    }
    if (!outcome.Ok()) return outcome;
    if (d.Box.Width == 0) continue;
    CopyInk(image, characters[i].Glyph, box);
    if (compressed) {
      CompressGlyph(box, d.Box.Width, image.Depth, bitmap);
    } else {
      PackDepth(box, image.Depth, packed);
      bitmap.insert(bitmap.end(), packed.begin(), packed.end());
    }
    d.Bytes = bitmap.size() - offset;
  }
  const std::size_t offset = bitmap.size();
  // Each label once: the bitmaps and the descriptors both name the glyph.
  std::vector<std::string> labels(characters.size());
  for (std::size_t i = 0; i < characters.size(); ++i) labels[i] = CharacterLabel(image, face.Encoding, characters[i]);

  const std::string& n = name;
  const int lineHeight = image.CellHeight;
  const int baseLine = image.CellHeight - image.Baseline;
  TextBytes text(outcome.Bytes);
  text.reserve(offset * 6 + characters.size() * 140 + 4096);
  text += "/* An LVGL font written by Tarnby, for LVGL 8.3 and 9.\n";
  text += " *\n";
  text += " * Face:       " + CommentSafe(face.Family + " " + face.StyleName) + "\n";
  text += " * Size:       " + std::to_string(face.PointSize) + " pt, " + std::to_string(face.PixelSize) +
          " px em at 96 dpi\n";
  text += " * Characters: " + std::to_string(characters.size()) + ", " +
          CommentSafe(CharactersInfo(image, face, characters)) + "\n";
  text += " * Line:       " + std::to_string(lineHeight) + " px, the baseline " + std::to_string(baseLine) +
          " px above its bottom\n";
  text += " * Pixels:     " + std::to_string(image.Depth) + (image.Depth == 1 ? " bit" : " bits") +
          (compressed ? ", compressed: LVGL draws it with LV_USE_FONT_COMPRESSED 1 in lv_conf.h\n" : "\n");
  text += " *\n";
  text += " * Build this file with the program, then declare the font where it is used\n";
  text += " * and give it to a style:\n";
  text += " *\n";
  text += " *   LV_FONT_DECLARE(" + n + ");\n";
  text += " *   lv_obj_set_style_text_font(label, &" + n + ", 0);\n";
  text += NoticeBlock(face.Copyright, face.License);
  text += " */\n\n";
  text += "#ifdef __has_include\n#if __has_include(\"lvgl.h\") && !defined(LV_LVGL_H_INCLUDE_SIMPLE)\n"
          "#define LV_LVGL_H_INCLUDE_SIMPLE\n#endif\n#endif\n";
  text += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
  text += "#if !defined(LVGL_VERSION_MAJOR) || LVGL_VERSION_MAJOR < 8 || (LVGL_VERSION_MAJOR == 8 && LVGL_VERSION_MINOR < 3)\n";
  text += "#error \"" + n + " is a font for LVGL 8.3 and later\"\n#endif\n";
  if (compressed)
    text += "#if !LV_USE_FONT_COMPRESSED\n#error \"" + n +
            " is compressed: set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h\"\n#endif\n";
  // LVGL 9.0 to 9.2 draw no glyph of 8 bits a pixel.
  if (image.Depth == 8)
    text += "#if LVGL_VERSION_MAJOR == 9 && LVGL_VERSION_MINOR < 3\n#error \"" + n +
            " has 8 bits a pixel, which LVGL 8.3 and 9.3 and later draw\"\n#endif\n";
  text += "\n";

  text += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + n + "_bitmaps[] = {\n";
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Descriptor& d = descriptors[i];
    if (d.Box.Width == 0) continue;
    text += "  /* " + labels[i] + " */\n";
    AppendByteLines(text, bitmap.data() + d.BitmapIndex, d.Bytes);
  }
  // An empty array is not C; a font of blank glyphs gets one unused byte.
  // The decompressor reads a byte past a value that ends on a byte's end.
  if (offset == 0 || compressed) text += compressed ? "  /* read past the last glyph */\n  0x00,\n" : "  0x00,\n";
  text += "};\n\n";

  text += "static const lv_font_fmt_txt_glyph_dsc_t " + n + "_glyphs[] = {\n";
  AppendDescriptor(text, {});
  text += " /* reserved */\n";
  for (const CharacterMap& map : maps) {
    for (std::size_t i = map.Begin; i < map.Begin + static_cast<std::size_t>(map.Count); ++i) {
      AppendDescriptor(text, descriptors[i]);
      text += " /* " + labels[i] + " */\n";
    }
    if (map.Blank) {
      AppendDescriptor(text, {.BitmapIndex = offset, .Bytes = 0, .Advance = 0, .Box = {}});
      text += " /* drawn by LVGL 8.3 for the character after the run */\n";
    }
  }
  text += "};\n\n";

  // The sparse maps' characters, less each map's first, in one array.
  const bool anySparse = std::any_of(maps.begin(), maps.end(), [](const CharacterMap& map) { return map.Sparse; });
  if (anySparse) {
    text += "static const uint16_t " + n + "_lists[] = {\n";
    for (const CharacterMap& map : maps) {
      if (!map.Sparse) continue;
      text += "  /* from " + CodePointText(map.First) + " */\n";
      std::size_t column = 0;
      for (std::size_t i = map.Begin; i < map.Begin + static_cast<std::size_t>(map.Count); ++i) {
        text += column == 0 ? "  0x" : " 0x";
        AppendHex(text, static_cast<unsigned>(characters[i].CodePoint - map.First), 4);
        text += ',';
        if (++column == 12) {
          text += '\n';
          column = 0;
        }
      }
      if (column != 0) text += '\n';
    }
    text += "};\n\n";
  }

  text += "static const lv_font_fmt_txt_cmap_t " + n + "_cmaps[] = {\n";
  std::size_t id = 1, listed = 0;
  for (const CharacterMap& map : maps) {
    text += "  {.range_start = 0x";
    AppendHex(text, static_cast<unsigned>(map.First), map.First > 0xFFFF ? 6 : 4);
    text += ", .range_length = ";
    AppendNumber(text, map.Length);
    text += ", .glyph_id_start = ";
    AppendNumber(text, static_cast<long long>(id));
    if (map.Sparse) {
      text += ", .unicode_list = " + n + "_lists";
      if (listed > 0) text += " + " + std::to_string(listed);
      text += ", .glyph_id_ofs_list = NULL, .list_length = ";
      AppendNumber(text, map.Count);
      listed += static_cast<std::size_t>(map.Count);
      text += ", .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},\n";
    } else {
      text += ", .unicode_list = NULL, .glyph_id_ofs_list = NULL, .list_length = 0, "
              ".type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    }
    id += static_cast<std::size_t>(map.Count) + (map.Blank ? 1 : 0);
  }
  text += "};\n\n";

  text += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + n + "_cache;\n#endif\n\n";
  text += "static const lv_font_fmt_txt_dsc_t " + n + "_dsc = {\n";
  text += "  .glyph_bitmap = " + n + "_bitmaps,\n";
  text += "  .glyph_dsc = " + n + "_glyphs,\n";
  text += "  .cmaps = " + n + "_cmaps,\n";
  text += "  .kern_dsc = NULL,\n  .kern_scale = 0,\n";
  text += "  .cmap_num = " + std::to_string(maps.size()) + ",\n";
  text += "  .bpp = " + std::to_string(image.Depth) + ",\n";
  text += "  .kern_classes = 0,\n  .bitmap_format = ";
  text += compressed ? "LV_FONT_FMT_TXT_COMPRESSED,\n" : "LV_FONT_FMT_TXT_PLAIN,\n";
  text += "#if LVGL_VERSION_MAJOR == 8\n  .cache = &" + n + "_cache,\n";
  text += "#elif LVGL_VERSION_MAJOR > 9 || LVGL_VERSION_MINOR >= 3\n  .stride = 0,\n#endif\n";
  text += "};\n\n";

  // C++ gives a const object internal linkage unless it was declared extern.
  text += "extern const lv_font_t " + n + ";\n";
  text += "const lv_font_t " + n + " = {\n";
  text += "  .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
  text += "  .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
  text += "#if LVGL_VERSION_MAJOR >= 9\n  .release_glyph = NULL,\n#endif\n";
  text += "  .line_height = " + std::to_string(lineHeight) + ",\n";
  text += "  .base_line = " + std::to_string(baseLine) + ",\n";
  text += "  .subpx = LV_FONT_SUBPX_NONE,\n";
  text += "#if LVGL_VERSION_MAJOR >= 9\n  .kerning = LV_FONT_KERNING_NONE,\n";
  text += "#if LVGL_VERSION_MAJOR > 9 || LVGL_VERSION_MINOR >= 3\n  .static_bitmap = 0,\n#endif\n#endif\n";
  // The underline's top on the first row below the baseline, one pixel thick.
  text += "  .underline_position = 0,\n  .underline_thickness = 1,\n";
  text += "  .dsc = &" + n + "_dsc,\n";
  text += "  .fallback = NULL,\n";
  text += "#if LVGL_VERSION_MAJOR >= 9 || LV_USE_USER_DATA\n  .user_data = NULL,\n#endif\n";
  text += "};\n";

  outcome.Info = {{"glyphs", std::to_string(characters.size()) + ", " + CodePointText(characters.front().CodePoint) +
                                 ".." + CodePointText(characters.back().CodePoint) + " in " +
                                 std::to_string(maps.size()) + " character maps"},
                  {"bitmap", std::to_string(offset) + " bytes of the " + std::to_string(LvglMaxBitmapBytes) +
                                 " that 20-bit offsets reach, " + std::to_string(image.Depth) + " bpp" +
                                 (compressed ? ", compressed" : "")},
                  {"line", std::to_string(lineHeight) + " pixels, baseline " + std::to_string(baseLine) +
                               " above its bottom"},
                  {"encoding", CharactersInfo(image, face, characters)}};
  return outcome;
}
