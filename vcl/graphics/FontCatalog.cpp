// SPDX-License-Identifier: MIT
#include "FontCatalog.h"

#include "AsciiText.h"
#include "CodePage.h"
#include "FaceNotice.h"
#include "FaceSize.h"
#include "FileForReading.h"
#include "FreeType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <set>
#include <string_view>
#include <utility>

#include <fontconfig/fontconfig.h>
// after fontconfig.h, which it needs
#include <fontconfig/fcfreetype.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// A face file named by its path, by the family it is known by from then on.
// Drawing it upright needs nothing of fontconfig, so fontconfig learns of the
// file only once something asks fontconfig: a styled request, or a listing.
struct AddedFace {
  std::string File;
  std::string Family;
  std::string StyleName;
  std::string FullName;
  // The file holds this one face and no named instances, so no style can
  // pick another face from it.
  bool OnlyFace = false;
  bool Registered = false;
};

// Face files added by path, by lower-case family name: that family resolves to its file.
std::map<std::string, AddedFace>& AddedFiles() {
  static std::map<std::string, AddedFace> files;
  return files;
}

// fontconfig's configuration, loaded on first use, with the face files added
// by path; throws EFontError if it cannot load or take a file.
FcConfig* FontConfig() {
  static const bool initialised = FcInit() == FcTrue;
  FcConfig* config = initialised ? FcConfigGetCurrent() : nullptr;
  if (config == nullptr) throw EFontError("fontconfig could not load its configuration");
  for (auto it = AddedFiles().begin(); it != AddedFiles().end(); ++it) {
    AddedFace& added = it->second;
    if (added.Registered) continue;
    if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(added.File.c_str())) != FcTrue) {
      // Reported once; the family then resolves as if the file had never been named.
      const std::string file = added.File;
      AddedFiles().erase(it);
      throw EFontError("\"" + file + "\" could not be added to the installed fonts");
    }
    added.Registered = true;
  }
  return config;
}

template <typename T>
T Checked(T p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

std::string PatternString(const FcPattern* pattern, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

// Whether a face file loads and draws: a file that does not is refused when it
// is named by its path.
bool Draws(FT_Face face) {
  const bool scalable = FT_IS_SCALABLE(face);
  if (!scalable && face->num_fixed_sizes <= 0) return false;
  const FT_Error sized = scalable ? FT_Set_Pixel_Sizes(face, 16, 16) : FT_Select_Size(face, 0);
  const FT_Int32 flags = FT_LOAD_TARGET_MONO | (scalable ? 0 : FT_LOAD_COLOR);
  return sized == 0 && FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), flags) == 0;
}

// The characters that set a code page apart from Western in its upper half;
// a face that has nine in ten of them is offered with that charset.
const std::vector<FcChar32>& DistinctCharacters(TFontCharset charset) {
  static const auto table = [] {
    std::set<FcChar32> western;
    for (unsigned b = 0x80; b < 0x100; ++b)
      if (ByteIsDefined(DEFAULT_CHARSET, static_cast<std::uint8_t>(b)))
        western.insert(ByteToUnicode(DEFAULT_CHARSET, static_cast<std::uint8_t>(b)));
    std::map<TFontCharset, std::vector<FcChar32>> result;
    for (const CharsetInfo& info : KnownCharsets()) {
      std::vector<FcChar32>& chars = result[info.Charset];
      for (unsigned b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (!ByteIsDefined(info.Charset, byte)) continue;
        const FcChar32 c = ByteToUnicode(info.Charset, byte);
        if (western.count(c) == 0) chars.push_back(c);
      }
    }
    return result;
  }();
  return table.at(charset);
}

// The same characters as a fontconfig charset, so a face's coverage is one
// intersection of bitmaps rather than a lookup per character.
const FcCharSet* DistinctCharSet(TFontCharset charset) {
  struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
  };
  static std::map<TFontCharset, std::unique_ptr<FcCharSet, CharSetDeleter>> sets;
  auto it = sets.find(charset);
  if (it != sets.end()) return it->second.get();
  std::unique_ptr<FcCharSet, CharSetDeleter> set(Checked(FcCharSetCreate()));
  for (const FcChar32 c : DistinctCharacters(charset))
    if (FcCharSetAddChar(set.get(), c) != FcTrue) throw std::bad_alloc();
  return sets.emplace(charset, std::move(set)).first->second.get();
}

bool Covers(const FcCharSet* chars, TFontCharset charset) {
  const std::size_t wanted = DistinctCharacters(charset).size();
  if (wanted == 0) return false;
  const std::size_t have = FcCharSetIntersectCount(chars, DistinctCharSet(charset));
  return have * 10 >= wanted * 9;
}

// Fills `out` from a prepared match when its file loads.
bool Accept(const FcPattern* match, const TFont& font, ResolvedFace& out) {
  const std::string file = PatternString(match, FC_FILE);
  if (file.empty()) return false;
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  FT_Face face = CachedFace(file, index);
  if (face == nullptr) return false;

  ResolvedFace resolved;
  if (!ChooseFaceSize(face, font, resolved)) return false;
  const bool scalable = resolved.StrikeIndex < 0;
  resolved.File = file;
  resolved.Index = index;
  resolved.Family = PatternString(match, FC_FAMILY);
  resolved.StyleName = PatternString(match, FC_STYLE);
  resolved.FullName = PatternString(match, FC_FULLNAME);
  ReadFaceNotice(face, resolved);
  FcBool embolden = FcFalse;
  resolved.SyntheticBold = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden == FcTrue;
  FcMatrix* matrix = nullptr;
  // A strike cannot be sheared; its bitmap is drawn upright.
  if (scalable && FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr &&
      (matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1)) {
    resolved.SyntheticOblique = true;
    resolved.Transform = {matrix->xx, matrix->xy, matrix->yx, matrix->yy};
  }
  out = std::move(resolved);
  return true;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The English names, as the platform's dialogs list them; else the first name.
std::vector<std::string> LocalisedNames(const FcPattern* font, const char* object, const char* langObject) {
  std::vector<std::string> names;
  for (int n = 0;; ++n) {
    const std::string name = PatternString(font, object, n);
    if (name.empty()) break;
    if (PatternString(font, langObject, n) == "en") names.push_back(name);
  }
  const std::string first = PatternString(font, object);
  if (names.empty() && !first.empty()) names.push_back(first);
  return names;
}

std::vector<std::string> FamilyNames(const FcPattern* font) { return LocalisedNames(font, FC_FAMILY, FC_FAMILYLANG); }

// Every face fontconfig knows: the installed ones, then those added by path.
// The catalogue reads only what fontconfig's cache holds of each, in place,
// so listing opens no face file and copies no pattern; a face that turns out
// not to draw is found out when it is drawn, and the capture reports it.
template <typename Visit>
void ForEachFace(FcConfig* config, Visit visit) {
  for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
    const FcFontSet* fonts = FcConfigGetFonts(config, set);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) visit(static_cast<const FcPattern*>(fonts->fonts[i]));
  }
}

bool AsciiEqualNoCase(const char* a, const std::string& lowerB) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < lowerB.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerB[i]) return false;
  }
  return a[i] == '\0' && i == lowerB.size();
}

// Whether FamilyNames would give this name, without building the list.
bool HasFamilyName(const FcPattern* font, const std::string& lowerName) {
  bool english = false;
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch && name != nullptr; ++n) {
    FcChar8* lang = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, n, &lang) != FcResultMatch || lang == nullptr ||
        std::string_view(reinterpret_cast<const char*>(lang)) != "en")
      continue;
    english = true;
    if (AsciiEqualNoCase(reinterpret_cast<const char*>(name), lowerName)) return true;
  }
  return !english && FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr &&
         AsciiEqualNoCase(reinterpret_cast<const char*>(name), lowerName);
}

bool Outline(const FcPattern* font) {
  FcBool outline = FcFalse;
  return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline == FcTrue;
}

// A bitmap face's strikes as whole pixels, halves up.
std::vector<int> Strikes(const FcPattern* font) {
  std::vector<int> strikes;
  double pixels = 0;
  for (int n = 0; FcPatternGetDouble(font, FC_PIXEL_SIZE, n, &pixels) == FcResultMatch; ++n)
    strikes.push_back(static_cast<int>(std::floor(pixels + 0.5)));
  return strikes;
}

// A face with neither outlines nor strikes cannot be drawn at any size.
bool Drawable(const FcPattern* font) { return Outline(font) || !Strikes(font).empty(); }

}  // namespace

std::vector<FontFamilyInfo> FontCatalog::Families() {
  FcConfig* config = FontConfig();
  struct Family {
    FontFamilyInfo Info;
    std::set<int> Strikes;
    std::set<TFontCharset> Charsets;
  };
  std::map<std::string, Family> families;  // by lower-case name, which also orders them
  ForEachFace(config, [&](const FcPattern* font) {
    const bool scalable = Outline(font);
    const std::vector<int> strikes = scalable ? std::vector<int>{} : Strikes(font);
    if (!scalable && strikes.empty()) return;
    FcBool symbol = FcFalse;
    const bool hasSymbolMap = FcPatternGetBool(font, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol == FcTrue;
    FcCharSet* chars = nullptr;
    const bool hasChars = FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars != nullptr;

    for (const std::string& name : FamilyNames(font)) {
      auto [it, added] = families.try_emplace(AsciiLower(name));
      Family& family = it->second;
      if (added) {
        family.Info.Family = name;
        family.Info.Scalable = false;
      }
      family.Info.Scalable = family.Info.Scalable || scalable;
      family.Strikes.insert(strikes.begin(), strikes.end());
      family.Charsets.insert(DEFAULT_CHARSET);
      if (hasSymbolMap) family.Charsets.insert(SYMBOL_CHARSET);
      if (hasChars)
        for (const CharsetInfo& info : KnownCharsets())
          if (info.Charset != DEFAULT_CHARSET && info.Charset != SYMBOL_CHARSET &&
              family.Charsets.count(info.Charset) == 0 && Covers(chars, info.Charset))
            family.Charsets.insert(info.Charset);
    }
  });

  std::vector<FontFamilyInfo> result;
  result.reserve(families.size());
  for (auto& [key, family] : families) {
    if (!family.Info.Scalable) family.Info.StrikePixelSizes.assign(family.Strikes.begin(), family.Strikes.end());
    for (const CharsetInfo& info : KnownCharsets())
      if (family.Charsets.count(info.Charset) != 0) family.Info.Charsets.push_back(info.Charset);
    result.push_back(std::move(family.Info));
  }
  return result;
}

bool FontCatalog::IsInstalled(const std::string& family) {
  const std::string wanted = AsciiLower(family);
  bool installed = false;
  ForEachFace(FontConfig(), [&](const FcPattern* font) {
    installed = installed || (HasFamilyName(font, wanted) && Drawable(font));
  });
  return installed;
}

std::vector<std::string> FontCatalog::ClosestNames(const std::string& name, std::size_t count) {
  const std::string wanted = AsciiLower(name);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const FontFamilyInfo& f : Families()) ranked.emplace_back(EditDistance(wanted, AsciiLower(f.Family)), f.Family);
  // Families come sorted by name, so a stable sort breaks ties alphabetically.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i) names.push_back(std::move(ranked[i].second));
  return names;
}

ResolvedFace FontCatalog::Resolve(const TFont& font) {
  const auto added = AddedFiles().find(AsciiLower(font.Name));
  // An upright request for a file's only face is that face as it stands; the
  // synthetic styles are the configuration's to decide, so a styled request
  // asks fontconfig.
  if (added != AddedFiles().end() && added->second.OnlyFace && !font.Style.Contains(fsBold) &&
      !font.Style.Contains(fsItalic)) {
    FT_Face face = CachedFace(added->second.File, 0);
    ResolvedFace resolved;
    if (face != nullptr && ChooseFaceSize(face, font, resolved)) {
      resolved.File = added->second.File;
      resolved.Family = added->second.Family;
      resolved.StyleName = added->second.StyleName;
      resolved.FullName = added->second.FullName;
      ReadFaceNotice(face, resolved);
      return resolved;
    }
  }

  FcConfig* config = FontConfig();
  const Pattern pattern(Checked(FcPatternCreate()));
  const int em = RequestedEm(font);
  const auto* family = reinterpret_cast<const FcChar8*>(font.Name.c_str());
  const bool built =
      (font.Name.empty() || FcPatternAddString(pattern.get(), FC_FAMILY, family)) &&
      FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.Style.Contains(fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) &&
      FcPatternAddInteger(pattern.get(), FC_SLANT, font.Style.Contains(fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) &&
      FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, em) &&
      FcPatternAddDouble(pattern.get(), FC_DPI, TFont::PixelsPerInch) &&
      FcPatternAddDouble(pattern.get(), FC_SIZE, em * 72.0 / TFont::PixelsPerInch);
  // fontconfig ranks the file above every other property.
  const bool pinned =
      added == AddedFiles().end() ||
      FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(added->second.File.c_str()));
  if (!built || !pinned || !FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) throw std::bad_alloc();
  FcDefaultSubstitute(pattern.get());

  ResolvedFace resolved;
  FcResult result = FcResultNoMatch;
  const Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (match && Accept(match.get(), font, resolved)) return resolved;

  // The best match does not load: the next ones in fontconfig's order.
  const FontSet sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    const Pattern prepared(FcFontRenderPrepare(config, pattern.get(), sorted->fonts[i]));
    if (prepared && Accept(prepared.get(), font, resolved)) return resolved;
  }
  throw EFontError("No installed font can be loaded for \"" + font.Name + "\"");
}

std::string FontCatalog::AddFontFile(const std::string& path) {
  // FreeType's own open would wait forever on a FIFO with no writer.
  const FileForReading file = OpenForReading(path);
  if (file.Fd < 0) throw EFontError("\"" + path + "\" cannot be opened: " + std::strerror(file.Error));
  close(file.Fd);
  if (file.Type != S_IFREG) throw EFontError("\"" + path + "\" is not a regular file");

  // Read with FreeType and fontconfig's own reading of a face, which needs no
  // configuration, so a font named by its path costs no configuration load.
  FT_Face face = nullptr;
  if (FT_New_Face(FreeTypeLibrary(), path.c_str(), 0, &face) != 0)
    throw EFontError("\"" + path + "\" is not a font that can be drawn");
  const std::unique_ptr<FT_FaceRec, decltype(&FT_Done_Face)> owner(face, &FT_Done_Face);
  if (!Draws(face)) throw EFontError("\"" + path + "\" is not a font that can be drawn");
  const Pattern query(FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr));
  const std::vector<std::string> names = query ? FamilyNames(query.get()) : std::vector<std::string>{};
  if (names.empty()) throw EFontError("\"" + path + "\" names no font family");
  const std::vector<std::string> styles = LocalisedNames(query.get(), FC_STYLE, FC_STYLELANG);

  AddedFace& added = AddedFiles()[AsciiLower(names.front())];
  added.Registered = added.Registered && added.File == path;
  added.File = path;
  added.Family = names.front();
  added.StyleName = styles.empty() ? std::string() : styles.front();
  added.FullName = PatternString(query.get(), FC_FULLNAME);
  added.OnlyFace = face->num_faces == 1 && !FT_HAS_MULTIPLE_MASTERS(face);
  return names.front();
}
