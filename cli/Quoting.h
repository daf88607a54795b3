// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Names as messages show them. Control characters, bytes that are not UTF-8
// and the C1 controls never reach the terminal raw: they are written as the
// shell's $'...' escapes, as GNU tools quote them, so 'a'$'\n''b' is a name
// with a newline and can be pasted back into a shell.

// Between single quotes: 'name'.
[[nodiscard]] std::string Quoted(std::string_view text);

// As it stands when nothing in it needs escaping, otherwise quoted as Quoted
// does: for values printed after a label, such as the face file of --info.
[[nodiscard]] std::string Shown(std::string_view text);
