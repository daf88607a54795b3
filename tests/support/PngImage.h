// SPDX-License-Identifier: MIT
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A PNG decoded through libpng into 8-bit RGB, for checking previews.
struct PngImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;

  [[nodiscard]] std::array<std::uint8_t, 3> At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
    return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
  }
};

// Empty message on success.
[[nodiscard]] inline std::string DecodePng(const void* data, std::size_t size, PngImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) return image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return image.message;
  }
  out.Width = static_cast<int>(image.width);
  out.Height = static_cast<int>(image.height);
  out.Rgb = std::move(pixels);
  return {};
}

// Writes 8-bit RGBA pixels as a PNG file through libpng; empty message on success.
[[nodiscard]] inline std::string WritePngFile(const std::string& path, int width, int height,
                                              const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) return image.message;
  return {};
}
