// SPDX-License-Identifier: MIT
#include "FreeType.h"

#include "Graphics.h"

#include <map>
#include <utility>

#include FT_SIZES_H

namespace {

// Cleared when the library goes at process exit: FT_Done_FreeType has then
// released every face together with the sizes that canvases made on them.
bool libraryAlive = false;

// Holds the FreeType handle and the faces opened so far, keyed by file and face index. Faces are
// not closed one by one: FT_Done_FreeType releases them with the library, so the map keeps plain
// pointers.
class Library {
public:
  Library() {
    // A failed start leaves the handle null. The one instance is not built again, so each later
    // FreeTypeLibrary call throws.
    if (FT_Init_FreeType(&handle_) != 0) {
      handle_ = nullptr;
      return;
    }
    libraryAlive = true;
  }
  ~Library() {
    libraryAlive = false;
    if (handle_ != nullptr) FT_Done_FreeType(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  FT_Library handle_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};

Library& TheLibrary() {
  static Library library;
  return library;
}

}  // namespace

FT_Library FreeTypeLibrary() {
  FT_Library library = TheLibrary().handle_;
  if (library == nullptr) throw EFontError("FreeType could not be initialised");
  return library;
}

bool FreeTypeAlive() { return libraryAlive; }

FT_Face CachedFace(const std::string& file, int index) {
  FT_Library library = FreeTypeLibrary();
  auto& faces = TheLibrary().faces_;
  const auto key = std::make_pair(file, index);
  if (const auto it = faces.find(key); it != faces.end()) return it->second;
  FT_Face face = nullptr;
  // A failed load is not cached, so the next call for the same key tries the file again.
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  faces.emplace(key, face);
  return face;
}

int UnitsPerEm(FT_Face face) {
  if (face->units_per_EM != 0) return face->units_per_EM;
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  return head != nullptr ? head->Units_Per_EM : 0;
}

const TT_OS2* Os2Table(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

FaceLineMetrics ScalableLineMetrics(FT_Face face, int emPixels) {
  const int units = UnitsPerEm(face);
  // Without a unit scale nothing can be divided, so the whole em counts as ascent.
  if (units <= 0) return {emPixels, 0};
  const TT_OS2* os2 = Os2Table(face);
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0)
    return {MulDiv(os2->usWinAscent, emPixels, units), MulDiv(os2->usWinDescent, emPixels, units)};
  // The descender is negative below the baseline, hence the sign change. An ascender of 1901 in
  // 2048 units at 16 pixels gives 14.85, so 15.
  return {MulDiv(face->ascender, emPixels, units), MulDiv(-face->descender, emPixels, units)};
}

FaceLineMetrics StrikeLineMetrics(FT_Face face, int strike) {
  // The strike's nominal height stands in as the ascent if the probe below fails.
  FaceLineMetrics metrics{face->available_sizes[strike].height, 0};
  // A size of its own, so the canvases' sizes on this shared face stay as they are.
  FT_Size previous = face->size;
  FT_Size probe = nullptr;
  if (FT_New_Size(face, &probe) != 0) return metrics;
  FT_Activate_Size(probe);
  if (FT_Select_Size(face, strike) == 0) {
    metrics.Ascent = RoundPixels(face->size->metrics.ascender);
    metrics.Descent = -RoundPixels(face->size->metrics.descender);
  }
  FT_Done_Size(probe);
  // FT_Done_Size on the active size leaves the face on another size or none, so the earlier one is
  // made active again.
  if (previous != nullptr) FT_Activate_Size(previous);
  return metrics;
}
