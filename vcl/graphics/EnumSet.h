// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// A set of the values of a small enum, for the platform's sets (TFontStyles,
// TFontDialogOptions, TOpenOptions).
template <typename Enum>
class TSet {
  static_assert(std::is_enum_v<Enum>);

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<Enum> values) {
    for (Enum value : values) Include(value);
  }
  [[nodiscard]] constexpr bool Contains(Enum value) const { return (bits_ & Bit(value)) != 0; }
  [[nodiscard]] constexpr bool Intersects(TSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr void Include(Enum value) { bits_ |= Bit(value); }
  constexpr void Exclude(Enum value) { bits_ &= ~Bit(value); }
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  static constexpr std::uint32_t Bit(Enum value) { return 1u << static_cast<unsigned>(value); }
  std::uint32_t bits_ = 0;
};
