#include "FontCatalog.h"

#include "AsciiText.h"
#include "CodePage.h"
#include "FaceSize.h"
#include "FreeType.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// fontconfig's configuration, loaded on first use; throws EFontError if it cannot load.
FcConfig* FontConfig() {
  static const bool initialised = FcInit() == FcTrue;
  FcConfig* config = initialised ? FcConfigGetCurrent() : nullptr;
  if (config == nullptr) throw EFontError("fontconfig could not load its configuration");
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

bool HasSymbolMap(FT_Face face) {
  for (FT_Int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
  return false;
}

// What Families needs of one face file, found by opening it: a file that
// fontconfig still lists but that no longer loads or renders is left out.
struct FaceProbe {
  bool Scalable = false;
  std::vector<int> Strikes;
  bool Symbol = false;
};

std::optional<FaceProbe> OpenAndProbe(const std::string& file, int index) {
  FT_Face face = nullptr;
  if (FT_New_Face(FreeTypeLibrary(), file.c_str(), index, &face) != 0) return std::nullopt;
  const std::unique_ptr<FT_FaceRec, decltype(&FT_Done_Face)> owner(face, &FT_Done_Face);
  FaceProbe probe;
  probe.Scalable = FT_IS_SCALABLE(face);
  if (!probe.Scalable && face->num_fixed_sizes <= 0) return std::nullopt;
  const FT_Error sized = probe.Scalable ? FT_Set_Pixel_Sizes(face, 16, 16) : FT_Select_Size(face, 0);
  const FT_Int32 flags = FT_LOAD_TARGET_MONO | (probe.Scalable ? 0 : FT_LOAD_COLOR);
  if (sized != 0 || FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), flags) != 0) return std::nullopt;
  if (!probe.Scalable)
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
      probe.Strikes.push_back(RoundPixels(face->available_sizes[i].y_ppem));
  probe.Symbol = HasSymbolMap(face);
  return probe;
}

// Opening every face is most of what listing the families costs, and the
// font dialog lists them each time it opens; a face file is probed again only
// once it has changed on disk.
std::optional<FaceProbe> Probe(const std::string& file, int index) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return std::nullopt;
  struct Seen {
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Modified;
    std::optional<FaceProbe> Result;
  };
  static std::map<std::pair<std::string, int>, Seen> seen;
  auto it = seen.find({file, index});
  if (it != seen.end()) {
    const Seen& s = it->second;
    if (s.Device == st.st_dev && s.Inode == st.st_ino && s.Size == st.st_size &&
        s.Modified.tv_sec == st.st_mtim.tv_sec && s.Modified.tv_nsec == st.st_mtim.tv_nsec)
      return s.Result;
  }
  std::optional<FaceProbe> result = OpenAndProbe(file, index);
  seen.insert_or_assign({file, index}, Seen{st.st_dev, st.st_ino, st.st_size, st.st_mtim, result});
  return result;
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

bool Covers(const FcCharSet* chars, TFontCharset charset) {
  const std::vector<FcChar32>& wanted = DistinctCharacters(charset);
  if (wanted.empty()) return false;
  const auto have = std::count_if(wanted.begin(), wanted.end(), [&](FcChar32 c) { return FcCharSetHasChar(chars, c) == FcTrue; });
  return static_cast<std::size_t>(have) * 10 >= wanted.size() * 9;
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

// Face files added by path, by lower-case family name: that family resolves to its file.
std::map<std::string, std::string>& AddedFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

// The English names, as the platform's dialogs list them; else the first name.
std::vector<std::string> FamilyNames(const FcPattern* font) {
  std::vector<std::string> names;
  for (int n = 0;; ++n) {
    const std::string name = PatternString(font, FC_FAMILY, n);
    if (name.empty()) break;
    if (PatternString(font, FC_FAMILYLANG, n) == "en") names.push_back(name);
  }
  const std::string first = PatternString(font, FC_FAMILY);
  if (names.empty() && !first.empty()) names.push_back(first);
  return names;
}

}  // namespace

std::vector<FontFamilyInfo> FontCatalog::Families() {
  FcConfig* config = FontConfig();
  const Pattern all(Checked(FcPatternCreate()));
  const ObjectSet objects(Checked(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_CHARSET, nullptr)));
  const FontSet fonts(Checked(FcFontList(config, all.get(), objects.get())));

  struct Family {
    FontFamilyInfo Info;
    std::set<int> Strikes;
    std::set<TFontCharset> Charsets;
  };
  std::map<std::string, Family> families;  // by lower-case name, which also orders them
  for (int i = 0; i < fonts->nfont; ++i) {
    const FcPattern* font = fonts->fonts[i];
    const std::string file = PatternString(font, FC_FILE);
    int index = 0;
    if (file.empty()) continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    const std::optional<FaceProbe> probe = Probe(file, index);
    if (!probe) continue;

    const std::vector<std::string> names = FamilyNames(font);

    FcCharSet* chars = nullptr;
    const bool hasChars = FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars != nullptr;
    for (const std::string& name : names) {
      auto [it, added] = families.try_emplace(AsciiLower(name));
      Family& family = it->second;
      if (added) {
        family.Info.Family = name;
        family.Info.Scalable = false;
      }
      family.Info.Scalable = family.Info.Scalable || probe->Scalable;
      family.Strikes.insert(probe->Strikes.begin(), probe->Strikes.end());
      family.Charsets.insert(DEFAULT_CHARSET);
      if (probe->Symbol) family.Charsets.insert(SYMBOL_CHARSET);
      if (hasChars)
        for (const CharsetInfo& info : KnownCharsets())
          if (info.Charset != DEFAULT_CHARSET && info.Charset != SYMBOL_CHARSET && Covers(chars, info.Charset))
            family.Charsets.insert(info.Charset);
    }
  }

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
  const std::vector<FontFamilyInfo> families = Families();
  return std::any_of(families.begin(), families.end(), [&](const FontFamilyInfo& f) { return AsciiLower(f.Family) == wanted; });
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
  const auto added = AddedFiles().find(AsciiLower(font.Name));
  const bool pinned = added == AddedFiles().end() ||
                      FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(added->second.c_str()));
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
  FcConfig* config = FontConfig();
  if (!Probe(path, 0)) throw EFontError("\"" + path + "\" is not a font that can be drawn");
  int count = 0;
  const Pattern query(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count));
  const std::vector<std::string> names = query ? FamilyNames(query.get()) : std::vector<std::string>{};
  if (names.empty()) throw EFontError("\"" + path + "\" names no font family");
  if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) != FcTrue)
    throw EFontError("\"" + path + "\" could not be added to the installed fonts");
  AddedFiles()[AsciiLower(names.front())] = path;
  return names.front();
}
