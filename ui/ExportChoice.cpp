// SPDX-License-Identifier: MIT
#include "ExportChoice.h"

#include "CodePage.h"
#include "FormatInput.h"

const FormatSpec& ChosenFormat(const ExportChoice& choice) {
  const FormatSpec* format = FindFormat(choice.Format);
  return format != nullptr ? *format : DefaultFormat();
}

ContainerOutcome EncodeExport(const FontImage& image, const CapturedFont& font, const ExportChoice& choice) {
  const FormatSpec& format = ChosenFormat(choice);
  // The script as the command line names it, which the outputs repeat.
  const CharsetInfo* script = FindCharset(font.Font.Charset);
  const FormatInput input{
      .Image = image,
      .Face = font.Face,
      .PointSize = font.Font.Size(),
      .Style = font.Font.Style,
      .Encoding = CodePage(font.Font.Charset),
      .EncodingName = script != nullptr ? script->Key : "western",
      .Layout = format.Has(FormatOption::Layout) ? choice.Layout : FontLayout::Strips,
      .Widths = format.Has(FormatOption::Widths) && choice.WidthTable,
      .ArrayName = format.Has(FormatOption::Name) ? choice.ArrayName : std::string(),
  };
  return format.Encode(input);
}
