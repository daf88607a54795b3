// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// What a C array may be called: an identifier that is no keyword of C99 or
// C11, not main, and not one of the names C reserves to its implementation.

// Empty when `name` may name the array; otherwise why not, to follow the name
// in a message: "is a C keyword".
[[nodiscard]] std::string ArrayNameFault(std::string_view name);
