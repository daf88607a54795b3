// SPDX-License-Identifier: MIT
#include "LvglReader.h"

#include "CScan.h"

#include <algorithm>

namespace {

// Parses the C source of an LVGL font into an LvglFont, then answers character lookups from that
// record alone. ReadLvglStrictly strips comments and directives and reads the bitmap bytes, the
// descriptors, the maps, the format record and the lv_font_t in that order, since later checks
// lean on earlier results: maps are bounded by the descriptor count, and decompression needs the
// depth. A failing step stores its message through Fail and returns false, leaving the font partly
// filled. LvglGlyphId and LvglGlyph expect a font that was read successfully, because its order
// and bounds checks are what their searches and pixel reads rest on.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The integer of a designated field, within [low, high].
bool IntegerField(const CInitializer& record, std::string_view field, long low, long high, long& value,
                  std::string& error) {
  // A field that is absent, is itself a braced list or is not an integer gets the same message;
  // value may already hold the number when the range check below refuses it.
  const CInitializer* item = record.Field(field);
  if (item == nullptr || item->Braced || !CInteger(item->Scalar, value))
    return Fail(error, "no integer ." + std::string(field));
  if (value < low || value > high)
    return Fail(error, '.' + std::string(field) + " = " + std::to_string(value) + " is outside its field");
  return true;
}

// The comparison is of the source text, so an equivalent spelling, such as 0 where NULL is
// expected, is refused.
bool ScalarField(const CInitializer& record, std::string_view field, std::string_view expected, std::string& error) {
  const CInitializer* item = record.Field(field);
  if (item == nullptr || item->Braced || item->Scalar != expected)
    return Fail(error, '.' + std::string(field) + " is not " + std::string(expected));
  return true;
}

// Descriptors are appended in source order, so a record's position in the array is its glyph id,
// which the maps and the bitmap check count on.
bool ReadDescriptors(const std::string& text, const std::string& name, LvglFont& font, std::string& error) {
  CInitializer glyphs;
  if (!ParseInitializer(text, "lv_font_fmt_txt_glyph_dsc_t " + name + "_glyphs[]", glyphs, error)) return false;
  if (!glyphs.Braced || glyphs.Items.empty()) return Fail(error, "no glyph descriptors");
  static constexpr std::string_view Fields[] = {"bitmap_index", "adv_w", "box_w", "box_h", "ofs_x", "ofs_y"};
  for (const CInitializer& record : glyphs.Items) {
    // With exactly six items whose designators match the six names in order, no field can be
    // missing, repeated or unknown.
    if (!record.Braced || record.Items.size() != std::size(Fields)) return Fail(error, "a descriptor of other fields");
    for (std::size_t i = 0; i < std::size(Fields); ++i)
      if (record.Items[i].Designator != Fields[i]) return Fail(error, "a descriptor's fields out of order");
    LvglDescriptor d;
    // The limits are those of a 20-bit index, a 12-bit advance, unsigned 8-bit sizes and signed
    // 8-bit offsets. An advance of 4095 sixteenths is just under 256 pixels.
    if (!IntegerField(record, "bitmap_index", 0, (1L << 20) - 1, d.BitmapIndex, error) ||
        !IntegerField(record, "adv_w", 0, 4095, d.Advance, error) ||
        !IntegerField(record, "box_w", 0, 255, d.Width, error) ||
        !IntegerField(record, "box_h", 0, 255, d.Height, error) ||
        !IntegerField(record, "ofs_x", -128, 127, d.Left, error) ||
        !IntegerField(record, "ofs_y", -128, 127, d.Bottom, error))
      return false;
    // A blank glyph has both sizes 0. Later code tests the width alone to recognise one, which is
    // sound because of this check.
    if ((d.Width == 0) != (d.Height == 0)) return Fail(error, "a box empty one way only");
    font.Glyphs.push_back(d);
  }
  // The list was found not to be empty, so front() exists. Height needs no test of its own: a
  // width of 0 already implies a height of 0.
  const LvglDescriptor& reserved = font.Glyphs.front();
  if (reserved.BitmapIndex != 0 || reserved.Advance != 0 || reserved.Width != 0 || reserved.Left != 0 ||
      reserved.Bottom != 0)
    return Fail(error, "descriptor 0 is not the reserved blank one");
  return true;
}

// Needs font.Glyphs filled, as each map's ids are checked against it. Maps must ascend without
// overlap, and the sparse ones must use up the shared list array front to back.
bool ReadMaps(const std::string& text, const std::string& name, LvglFont& font, std::string& error) {
  CInitializer cmaps;
  if (!ParseInitializer(text, "lv_font_fmt_txt_cmap_t " + name + "_cmaps[]", cmaps, error)) return false;
  if (!cmaps.Braced || cmaps.Items.empty()) return Fail(error, "no character maps");
  // The sparse maps' lists, one after the other in one array, when there are any.
  std::vector<long> lists;
  const std::string listsName = name + "_lists";
  // Without the array, lists stays empty and a sparse map then fails its length check below.
  const bool haveLists = text.find("uint16_t " + listsName + "[]") != std::string::npos;
  if (haveLists && !ParseIntegers(text, "static const uint16_t " + listsName + "[]", 0, 65535, lists, error))
    return false;
  std::size_t listed = 0;
  long next = 0;  // the lowest character the next map may start at
  for (const CInitializer& record : cmaps.Items) {
    LvglCharacterMap map;
    long listLength = 0;
    // Seven items are the five read here plus type and unicode_list. Ids start at 1 because 0 is
    // the reserved glyph. The caller cleared error, so if it is still empty the record failed the
    // brace or count test, or else a field helper has already set the message.
    if (!record.Braced || record.Items.size() != 7 ||
        !IntegerField(record, "range_start", 0, 0x10FFFF, map.RangeStart, error) ||
        !IntegerField(record, "range_length", 1, 65535, map.RangeLength, error) ||
        !IntegerField(record, "glyph_id_start", 1, 65535, map.GlyphIdStart, error) ||
        !IntegerField(record, "list_length", 0, 65535, listLength, error) ||
        !ScalarField(record, "glyph_id_ofs_list", "NULL", error))
      return error.empty() ? Fail(error, "a map of other fields") : false;
    const CInitializer* type = record.Field("type");
    const CInitializer* list = record.Field("unicode_list");
    if (type == nullptr || list == nullptr) return Fail(error, "a map without a type or list");
    if (type->Scalar == "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") {
      if (list->Scalar != "NULL" || listLength != 0) return Fail(error, "a run with a list");
    } else if (type->Scalar == "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY") {
      map.Sparse = true;
      // The first sparse map must name the array itself; if its list holds 5 entries, the second
      // must say the array's name followed by " + 5".
      const std::string expected = listed == 0 ? listsName : listsName + " + " + std::to_string(listed);
      if (list->Scalar != expected) return Fail(error, "a sparse map's list is not the next in " + listsName);
      if (listLength == 0 || listed + static_cast<std::size_t>(listLength) > lists.size())
        return Fail(error, "a sparse map's list past " + listsName);
      map.List.assign(lists.begin() + static_cast<std::ptrdiff_t>(listed),
                      lists.begin() + static_cast<std::ptrdiff_t>(listed) + listLength);
      listed += static_cast<std::size_t>(listLength);
      // Strictly rising entries rule out duplicates and are what the binary search in LvglGlyphId
      // requires.
      for (std::size_t i = 0; i < map.List.size(); ++i)
        if (i > 0 && map.List[i] <= map.List[i - 1]) return Fail(error, "a sparse list out of order");
      // The range must fit its list tightly: characters 0x41, 0x43 and 0x50 give a start of 0x41,
      // the list 0, 2, 15 and a length of 16.
      if (map.List.front() != 0 || map.List.back() != map.RangeLength - 1)
        return Fail(error, "a sparse list that does not span its range");
    } else {
      return Fail(error, "a map of another type: " + type->Scalar);
    }
    // A map starting at 32 with length 95 covers 32 to 126 and sets next to 127, so a following
    // map may start at 127 but not at 126.
    if (map.RangeStart < next) return Fail(error, "character maps that overlap or are out of order");
    next = map.RangeStart + map.RangeLength;
    // A run uses one glyph for each character of its range, a sparse map one for each list entry.
    // A run of 95 from id 1 ends at id 95 and so needs 96 descriptors.
    const long count = map.Sparse ? static_cast<long>(map.List.size()) : map.RangeLength;
    if (map.GlyphIdStart + count > static_cast<long>(font.Glyphs.size()))
      return Fail(error, "a map's glyphs beyond the descriptors");
    font.Maps.push_back(std::move(map));
  }
  // Each sparse map advanced listed by its own length, so equality here means the lists fill the
  // array exactly.
  if (listed != lists.size()) return Fail(error, "entries in " + listsName + " that no map uses");
  return true;
}

// Pixels are packed without padding between rows, so i counts through the whole box. At 2 bits,
// pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3. The depths
// accepted all divide 8, so a pixel lies within one byte.
unsigned PixelAt(const LvglFont& font, const LvglDescriptor& d, std::size_t i) {
  const std::size_t bit = i * static_cast<std::size_t>(font.Bpp);
  const unsigned byte = font.Bitmap[static_cast<std::size_t>(d.BitmapIndex) + bit / 8];
  return (byte >> (8 - font.Bpp - static_cast<int>(bit % 8))) & ((1u << font.Bpp) - 1);
}

// Bits read most significant first.
struct BitReader {
  // Held by reference, so the array must outlive the reader and stay unchanged while it reads.
  const std::vector<std::uint8_t>& Bytes;
  std::size_t Bit = 0;
  bool Past = false;  // a read beyond the array
  // Beyond the array this returns 0 and sets Past, without advancing Bit. Callers may go on
  // reading and test Past once at the end.
  unsigned Get(int bits) {
    unsigned value = 0;
    for (int i = 0; i < bits; ++i, ++Bit) {
      if (Bit / 8 >= Bytes.size()) {
        Past = true;
        return 0;
      }
      value = (value << 1) | ((Bytes[Bit / 8] >> (7 - Bit % 8)) & 1u);
    }
    return value;
  }
};

// The `width` x `height` pixels of a compressed glyph from byte `start`, and
// the bit where its code ends. The code, as LVGL's text format defines it:
// values of bpp bits; a value equal to the one read before it (not the
// first) begins a repeat, in which a 1 bit is one more pixel of the value and
// a 0 bit is followed by a new value; the 11th bit of a repeat, when 1, is
// followed by a 6-bit count C: C pixels of the value from that bit's on, and
// then a new value, or for C = 0 the new value at once. A new value that ends
// a repeat begins no repeat itself but may begin the next one. The code runs
// on from row to row; each row after the first is then XORed with the row
// above.
bool Decompress(const LvglFont& font, std::size_t start, long width, long height, std::vector<std::uint8_t>& pixels,
                std::size_t& endBit, std::string& error) {
  const auto n = static_cast<std::size_t>(width * height);
  pixels.clear();
  BitReader in{font.Bitmap, start * 8};
  // Without this flag a glyph whose first value is 0 would seem to repeat the initial previous and
  // start a repeat wrongly.
  bool first = true;
  unsigned previous = 0;
  while (pixels.size() < n) {
    const unsigned value = in.Get(font.Bpp);
    pixels.push_back(static_cast<std::uint8_t>(value));
    // At 2 bits a pixel, the pixels 3 3 3 3 1 are coded 11 11 1 1 0 01: the second 3 begins the
    // repeat, two 1 bits add two more, and the 0 bit brings in the 1.
    const bool repeat = !first && value == previous;
    first = false;
    previous = value;
    if (!repeat) continue;
    // Here bits numbers the flag bits of this repeat. The loop also stops once the glyph is full,
    // as no closing 0 bit is read after the last pixel.
    for (int bits = 1; pixels.size() < n; ++bits) {
      if (in.Get(1) == 0) {
        // Storing the new value in previous lets the next value read begin a repeat if it equals
        // this one.
        previous = in.Get(font.Bpp);
        pixels.push_back(static_cast<std::uint8_t>(previous));
        break;
      }
      if (bits < 11) {
        pixels.push_back(static_cast<std::uint8_t>(previous));
        continue;
      }
      // By now the run has 12 pixels: the two equal values and ten 1 bits. A count of 5 makes it
      // 17.
      const unsigned count = in.Get(6);
      for (unsigned k = 0; k < count && pixels.size() < n; ++k) pixels.push_back(static_cast<std::uint8_t>(previous));
      // A glyph that ends with its counted run has no value after it; reading one would put endBit
      // too far along.
      if (pixels.size() < n) {
        previous = in.Get(font.Bpp);
        pixels.push_back(static_cast<std::uint8_t>(previous));
      }
      break;
    }
  }
  // Testing only here is enough, since each pass adds at least one pixel and the loop ends even
  // when the reads give zeros.
  if (in.Past) return Fail(error, "a compressed glyph that runs past the array");
  const auto w = static_cast<std::size_t>(width);
  // Working downwards matters: the row above is already restored when it is used. A first row 3 0
  // and a coded second row 0 3 give 3 3.
  for (std::size_t i = w; i < n; ++i) pixels[i] ^= pixels[i - w];
  endBit = in.Bit;
  return true;
}

}  // namespace

bool ReadLvglStrictly(std::string_view source, const std::string& name, LvglFont& font, std::string& error) {
  font = LvglFont{};
  // ReadMaps tells its own failure from a field helper's by whether error is empty, so old text
  // must not remain.
  error.clear();
  const std::string text = WithoutCommentsAndDirectives(source);
  std::vector<long> bytes;
  if (!ParseIntegers(text, "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_bitmaps[]", 0, 255, bytes,
                     error))
    return false;
  // The parse was limited to 0 to 255, so narrowing to bytes loses nothing.
  font.Bitmap.assign(bytes.begin(), bytes.end());
  if (!ReadDescriptors(text, name, font, error) || !ReadMaps(text, name, font, error)) return false;

  CInitializer dsc;
  // kern_scale and kern_classes are accepted within 0 to 0, so a font with kerning is refused.
  long cmapNum = 0, bpp = 0, kernScale = 0, kernClasses = 0;
  if (!ParseInitializer(text, "lv_font_fmt_txt_dsc_t " + name + "_dsc", dsc, error) ||
      !ScalarField(dsc, "glyph_bitmap", name + "_bitmaps", error) ||
      !ScalarField(dsc, "glyph_dsc", name + "_glyphs", error) || !ScalarField(dsc, "cmaps", name + "_cmaps", error) ||
      !ScalarField(dsc, "kern_dsc", "NULL", error) ||
      !IntegerField(dsc, "kern_scale", 0, 0, kernScale, error) ||
      !IntegerField(dsc, "kern_classes", 0, 0, kernClasses, error) ||
      !IntegerField(dsc, "cmap_num", 1, 511, cmapNum, error) || !IntegerField(dsc, "bpp", 1, 8, bpp, error))
    return false;
  if (cmapNum != static_cast<long>(font.Maps.size())) return Fail(error, "cmap_num is not the number of maps");
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return Fail(error, "a bpp LVGL does not draw");
  font.Bpp = static_cast<int>(bpp);
  const CInitializer* format = dsc.Field("bitmap_format");
  if (format == nullptr || format->Braced) return Fail(error, "no .bitmap_format");
  font.Compressed = format->Scalar == "LV_FONT_FMT_TXT_COMPRESSED";
  if (!font.Compressed && format->Scalar != "LV_FONT_FMT_TXT_PLAIN")
    return Fail(error, "a bitmap format other than plain or compressed: " + format->Scalar);
  // LVGL 9 decompresses no other depth.
  if (font.Compressed && bpp != 2 && bpp != 4) return Fail(error, "compressed bitmaps of a bpp LVGL 9 does not draw");

  CInitializer record;
  long lineHeight = 0, baseLine = 0, thickness = 0, position = 0;
  // The conditions run left to right, so lineHeight is already read when it serves as the upper
  // limit of base_line.
  if (!ParseInitializer(text, "const lv_font_t " + name, record, error) ||
      !ScalarField(record, "get_glyph_dsc", "lv_font_get_glyph_dsc_fmt_txt", error) ||
      !ScalarField(record, "get_glyph_bitmap", "lv_font_get_bitmap_fmt_txt", error) ||
      !ScalarField(record, "dsc", "&" + name + "_dsc", error) || !ScalarField(record, "fallback", "NULL", error) ||
      !ScalarField(record, "subpx", "LV_FONT_SUBPX_NONE", error) ||
      !IntegerField(record, "line_height", 1, 32767, lineHeight, error) ||
      !IntegerField(record, "base_line", 0, lineHeight, baseLine, error) ||
      !IntegerField(record, "underline_position", -128, 127, position, error) ||
      !IntegerField(record, "underline_thickness", 0, 127, thickness, error))
    return false;
  font.LineHeight = static_cast<int>(lineHeight);
  font.BaseLine = static_cast<int>(baseLine);

  // The bitmaps in glyph order, each on the byte after the one before, with
  // no byte left over and nothing set past a glyph's last pixel.
  std::size_t next = 0;
  // Sized by glyph id, so that the reserved glyph and blank ones keep an empty entry and the ids
  // still index it directly.
  if (font.Compressed) font.Decompressed.resize(font.Glyphs.size());
  for (std::size_t id = 1; id < font.Glyphs.size(); ++id) {
    const LvglDescriptor& d = font.Glyphs[id];
    // A blank glyph takes no bytes, and its bitmap_index is not checked.
    if (d.Width == 0) continue;
    if (static_cast<std::size_t>(d.BitmapIndex) != next) return Fail(error, "glyph bitmaps that overlap or leave gaps");
    // A plain 5 by 7 glyph at 2 bits takes 70 bits, so 9 bytes with 6 bits used in the last; the
    // mask 0xFF >> 6 then demands that the low two be 0.
    std::size_t used = static_cast<std::size_t>(d.Width * d.Height * font.Bpp);  // bits
    if (font.Compressed) {
      if (!Decompress(font, next, d.Width, d.Height, font.Decompressed[id], used, error)) return false;
      // Decompress reports an end counted from the start of the array; this turns it into the
      // glyph's own length.
      used -= next * 8;
    }
    next += (used + 7) / 8;
    // Must come before the look at the last byte, and it also keeps PixelAt within the array
    // later.
    if (next > font.Bitmap.size()) return Fail(error, "a glyph's bitmap beyond the array");
    if (used % 8 != 0 && (font.Bitmap[next - 1] & (0xFFu >> (used % 8))) != 0)
      return Fail(error, "bits set in a glyph's last byte beyond its pixels");
  }
  // The decompressor reads the byte after a value that ends on a byte's end:
  // a compressed font ends in one byte past its last glyph.
  const std::size_t end = font.Compressed ? next + 1 : next;
  // A plain font of blank glyphs needs no bitmap, but a C array cannot be empty, so a single zero
  // byte is let through.
  if (end != font.Bitmap.size() && !(end == 0 && font.Bitmap.size() == 1 && font.Bitmap[0] == 0))
    return Fail(error, font.Compressed && end > font.Bitmap.size()
                           ? "no byte after the last compressed glyph for the decompressor to read"
                           : "bytes in the bitmap that no glyph uses");
  return true;
}

long LvglGlyphId(const LvglFont& font, char32_t letter, LvglVersion version) {
  if (letter == 0) return 0;
  for (const LvglCharacterMap& map : font.Maps) {
    // The subtraction is unsigned, so a character below the range wraps to a huge number and one
    // comparison covers both ends: 65 - 97 becomes 4294967264.
    const std::uint32_t rcp = static_cast<std::uint32_t>(letter) - static_cast<std::uint32_t>(map.RangeStart);
    const auto length = static_cast<std::uint32_t>(map.RangeLength);
    // For a range of 32 to 126 the length is 95, and 127 gives 95: version 9 moves on, while 8.3
    // takes it. The first map to take a character settles the answer, so in 8.3 a map starting
    // right after another loses its first character to it.
    if (version == LvglVersion::V9 ? rcp >= length : rcp > length) continue;
    if (!map.Sparse) return map.GlyphIdStart + static_cast<long>(rcp);
    // The entry's position in the list, not its value, is added to the first glyph id. With the
    // list 0, 2, 15 and first id 10, a difference of 2 gives 11, and 3 gives 0.
    const auto found = std::lower_bound(map.List.begin(), map.List.end(), static_cast<long>(rcp));
    return found != map.List.end() && *found == static_cast<long>(rcp)
               ? map.GlyphIdStart + static_cast<long>(found - map.List.begin())
               : 0;
  }
  return 0;
}

bool LvglGlyph(const LvglFont& font, char32_t letter, LvglVersion version, ReadGlyph& glyph) {
  const long id = LvglGlyphId(font, letter, version);
  if (id <= 0 || id >= static_cast<long>(font.Glyphs.size())) return false;
  const LvglDescriptor& d = font.Glyphs[static_cast<std::size_t>(id)];
  glyph = ReadGlyph{};
  glyph.Encoding = static_cast<long>(letter);
  // Adding 8 rounds sixteenths to the nearest pixel, halves up: 136 becomes 9 and 135 becomes 8.
  glyph.Advance = static_cast<int>((d.Advance + 8) >> 4);
  glyph.Width = static_cast<int>(d.Width);
  glyph.Height = static_cast<int>(d.Height);
  glyph.Left = static_cast<int>(d.Left);
  // Bottom counts upwards from the baseline and Top downwards, so a bottom of -2 and a height of 9
  // give a top of -7.
  glyph.Top = -static_cast<int>(d.Bottom + d.Height);
  glyph.Pixels.resize(static_cast<std::size_t>(d.Width * d.Height));
  // Compressed pixels were unpacked while reading and are copied here; PixelAt would take the
  // coded bits for pixels.
  if (font.Compressed && d.Width != 0) {
    glyph.Pixels = font.Decompressed[static_cast<std::size_t>(id)];
    return true;
  }
  for (std::size_t i = 0; i < glyph.Pixels.size(); ++i) glyph.Pixels[i] = static_cast<std::uint8_t>(PixelAt(font, d, i));
  return true;
}
