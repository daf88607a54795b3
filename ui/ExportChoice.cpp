// SPDX-License-Identifier: MIT
#include "ExportChoice.h"

#include "CharacterSet.h"
#include "CodePage.h"
#include "FormatInput.h"
#include "Layout.h"

#include <string_view>

// Turns an ExportChoice into the file it describes. The other functions look up its format here,
// so an unknown name acts as the default format throughout. The depth, the layout and the further
// options are each checked against what that format takes, and EncodeExport gathers the result
// into one FormatInput for the format's encoder.
const FormatSpec& ChosenFormat(const ExportChoice& choice) {
  const FormatSpec* format = FindFormat(choice.Format);
  return format != nullptr ? *format : DefaultFormat();
}

bool ExportHoldsDepth(const ExportChoice& choice, int depth) {
  const FormatSpec& format = ChosenFormat(choice);
  if (!format.HoldsDepth(depth)) return false;
  // The lowest depth needs no option and no suitable layout, which gives ExportDepth a value to
  // fall back on.
  if (depth == format.LowestDepth) return true;
  return format.Has(FormatOption::Depth) && (!format.Has(FormatOption::Layout) || LayoutTakesDepth(choice.Layout, depth));
}

int ExportDepth(const ExportChoice& choice) {
  return ExportHoldsDepth(choice, choice.Depth) ? choice.Depth : ChosenFormat(choice).LowestDepth;
}

namespace {

std::string DoubleQuoted(std::string_view text) { return '"' + std::string(text) + '"'; }

}  // namespace

std::string CharactersFault(const ExportChoice& choice) {
  if (choice.Characters.empty()) return {};
  return SetParseFault(ParseCharacterSet(choice.Characters), choice.Characters, "Characters", &DoubleQuoted);
}

ContainerOutcome EncodeExport(const FontImage& image, const CapturedFont& font, const ExportChoice& choice) {
  const FormatSpec& format = ChosenFormat(choice);
  // The script as the command line names it, which the outputs repeat. A set
  // of characters has none: the command line takes no script beside one and
  // gives its default.
  const TFontCharset charset = image.CodePoints.empty() ? font.Font.Charset : DEFAULT_CHARSET;
  const CharsetInfo* script = FindCharset(charset);
  // An option the format lacks gets a neutral value here, so a setting kept from another format
  // cannot reach the encoder.
  const FormatInput input{
      .Image = image,
      .Face = font.Face,
      .PointSize = font.Font.Size(),
      .Style = font.Font.Style,
      .Encoding = CodePage(charset),
      .EncodingName = script != nullptr ? script->Key : "western",
      .Layout = format.Has(FormatOption::Layout) ? choice.Layout : FontLayout::Strips,
      .Widths = format.Has(FormatOption::Widths) && choice.WidthTable,
      .ArrayName = format.Has(FormatOption::Name) ? choice.ArrayName : std::string(),
  };
  return format.Encode(input);
}
