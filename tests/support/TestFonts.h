#pragma once

#include "Graphics.h"

#include <string>

// A font choice by name and pixel height, as most tests state one.
[[nodiscard]] inline TFont MakeFont(std::string name, int height, TFontStyles style = {},
                                    TFontCharset charset = DEFAULT_CHARSET) {
  TFont font;
  font.Name = std::move(name);
  font.Height = height;
  font.Style = style;
  font.Charset = charset;
  return font;
}
