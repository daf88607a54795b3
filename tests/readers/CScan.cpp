// SPDX-License-Identifier: MIT
#include "CScan.h"

#include <cctype>
#include <charconv>

namespace {

// Reads the subset of C that the strict readers need, working directly on the text with no token
// list. WithoutComments and WithoutCommentsAndDirectives overwrite what they remove with spaces,
// so offsets and line breaks stay as they were. InitializerOf then finds a declaration in that
// text and gives the offset just past its '='. From there ParseInitializer lets Parser build a
// tree of CInitializer, while ParseIntegers walks a flat list itself and converts each element
// with CInteger. Failures return false with a reason in `error`, except in CInteger, whose caller
// words the reason.
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A recursive descent over one view with a single cursor, at_. Nothing backtracks: after a failure
// the cursor stays where the parse stopped. The text is viewed, not copied, so it must outlive the
// parser.
class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  // An initializer: a braced list, or a scalar up to the ',' '}' or ';' that ends it.
  bool Initializer(CInitializer& out, std::string& error, int depth = 0) {
    Skip();
    // The outermost initializer has depth 0, so items at depth 9 are refused, scalars included.
    // This bounds the recursion whatever the input holds.
    if (depth > 8) return Fail(error, "initializers nested too deep");
    if (Peek() == '{') {
      ++at_;
      out.Braced = true;
      for (;;) {
        Skip();
        // Reached after '{' and again after each ',', so both "{}" and a trailing comma as in "{1,
        // 2,}" are accepted.
        if (Peek() == '}') {
          ++at_;
          return true;
        }
        CInitializer item;
        if (Peek() == '.') {
          ++at_;
          const std::size_t start = at_;
          while (at_ < text_.size() && IsWord(text_[at_])) ++at_;
          item.Designator = std::string(text_.substr(start, at_ - start));
          Skip();
          // Only a single name is taken: in ".a.b = 1" the name stops at the second '.', which is
          // not '=', and the item is refused.
          if (item.Designator.empty() || Peek() != '=') return Fail(error, "a designator without '='");
          ++at_;
        }
        // The designator is already stored in `item`; the recursive call fills only Braced, Items
        // and Scalar, so it survives.
        if (!Initializer(item, error, depth + 1)) return false;
        out.Items.push_back(std::move(item));
        Skip();
        if (Peek() == ',') {
          ++at_;
        } else if (Peek() != '}') {
          return Fail(error, "an initializer list without ',' or '}'");
        }
      }
    }
    // A scalar is kept as raw text. Inside a string the ending characters do not count, so "a,b"
    // in quotes stays one scalar.
    const std::size_t start = at_;
    bool inString = false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (inString) {
        // Steps over the escaped character, so that \" does not close the string.
        if (c == '\\') ++at_;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == ',' || c == '}' || c == ';' || c == '{') {
        break;
      }
      ++at_;
    }
    // After a backslash as the last character at_ stands one past the size, hence >= and not ==.
    if (inString || at_ >= text_.size()) return Fail(error, "an initializer that does not end");
    std::string_view scalar = text_.substr(start, at_ - start);
    while (!scalar.empty() && IsSpace(scalar.back())) scalar.remove_suffix(1);
    // Catches a missing element: in "{1,,2}" the second scalar starts and ends at the same ','.
    if (scalar.empty()) return Fail(error, "an empty initializer");
    out.Scalar = std::string(scalar);
    return true;
  }

  void Skip() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }
  // The '\0' at the end of the text equals none of the characters the callers test for, so they
  // need no bounds check of their own.
  [[nodiscard]] char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  [[nodiscard]] std::size_t At() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

private:
  static bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string WithoutComments(std::string_view text) {
  std::string out(text);
  std::size_t at = 0;
  while (at < out.size()) {
    const char c = out[at];
    // The literal ends at the same kind of quote that opened it, or at an unescaped line break, so
    // a stray quote cannot hide the comments of later lines.
    if (c == '"' || c == '\'') {
      // A literal: a comment's marks inside it are its characters.
      for (++at; at < out.size() && out[at] != c && out[at] != '\n'; ++at)
        if (out[at] == '\\') ++at;
      ++at;
    } else if (c == '/' && at + 1 < out.size() && out[at + 1] == '*') {
      const std::size_t end = out.find("*/", at + 2);
      const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (std::size_t i = at; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
      at = stop;
    } else {
      ++at;
    }
  }
  return out;
}

std::string WithoutCommentsAndDirectives(std::string_view text) {
  // Comments go first: a '#' inside one is then already blank, and a '#' with only a comment
  // before it counts as first on its line.
  std::string out = WithoutComments(text);
  std::size_t line = 0;
  while (line < out.size()) {
    std::size_t end = out.find('\n', line);
    if (end == std::string::npos) end = out.size();
    std::size_t first = line;
    while (first < end && (out[first] == ' ' || out[first] == '\t')) ++first;
    if (first < end && out[first] == '#')
      for (std::size_t i = line; i < end; ++i) out[i] = ' ';
    // On a last line without a line break this gives size + 1, which ends the loop.
    line = end + 1;
  }
  return out;
}

// Gives the first match in source order. The pointer is into Items and lasts only as long as that
// vector is unchanged.
const CInitializer* CInitializer::Field(std::string_view field) const {
  for (const CInitializer& item : Items)
    if (item.Designator == field) return &item;
  return nullptr;
}

namespace {

// Where the initializer of `declaration` starts, just past its '='; npos with
// the reason when it is missing or initialized twice.
std::size_t InitializerOf(std::string_view text, std::string_view declaration, std::string& error) {
  // The declaration as a whole word sequence, so "font" is not found in "font_dsc".
  std::size_t found = std::string_view::npos;
  // The search goes on after a match, since a second initialized declaration has to be noticed and
  // refused.
  for (std::size_t at = text.find(declaration); at != std::string_view::npos;
       at = text.find(declaration, at + 1)) {
    const bool before = at == 0 || !IsWord(text[at - 1]);
    const std::size_t end = at + declaration.size();
    // The boundary after matters only when the declaration ends in a word character; one ending in
    // ']' is complete whatever follows.
    const bool after = end >= text.size() || !IsWord(text[end]) || !IsWord(declaration.back());
    if (!before || !after) continue;
    // A declaration without an initializer ("extern const T name;") is not the one.
    std::size_t next = end;
    while (next < text.size() && IsSpace(text[next])) ++next;
    if (next >= text.size() || text[next] != '=') continue;
    if (found != std::string_view::npos) {
      error = '\'' + std::string(declaration) + "' is initialized twice";
      return std::string_view::npos;
    }
    found = next + 1;
  }
  if (found == std::string_view::npos) error = "no '" + std::string(declaration) + "' with an initializer";
  return found;
}

}  // namespace

bool ParseInitializer(std::string_view text, std::string_view declaration, CInitializer& initializer,
                      std::string& error) {
  // Clears an earlier result. After a failure the tree may be partly filled, so it is only of use
  // when true is returned.
  initializer = CInitializer{};
  const std::size_t start = InitializerOf(text, declaration, error);
  if (start == std::string_view::npos) return false;
  Parser parser(text);
  parser.Seek(start);
  if (!parser.Initializer(initializer, error)) return false;
  parser.Skip();
  // The parser also stops a scalar at ',' or '}', and a list at its own '}'; only this test makes
  // sure that the whole declaration was read.
  if (parser.Peek() != ';') {
    error = '\'' + std::string(declaration) + "' does not end in ';'";
    return false;
  }
  return true;
}

bool ParseIntegers(std::string_view text, std::string_view declaration, long low, long high,
                   std::vector<long>& values, std::string& error) {
  values.clear();
  std::size_t at = InitializerOf(text, declaration, error);
  if (at == std::string_view::npos) return false;
  const auto skip = [&] {
    while (at < text.size() && IsSpace(text[at])) ++at;
  };
  const auto fail = [&](const char* what) {
    error = '\'' + std::string(declaration) + "' " + what;
    return false;
  };
  skip();
  if (at >= text.size() || text[at] != '{') return fail("is not a braced list");
  ++at;
  for (;;) {
    skip();
    if (at < text.size() && text[at] == '}') break;
    const std::size_t start = at;
    while (at < text.size() && (IsWord(text[at]) || text[at] == '-')) ++at;
    long value = 0;
    // An empty token, as between the commas of "{1,,2}", fails in CInteger. With low 0 and high
    // 255, "0xFF" passes and "0x100", 256, is refused. The elements before the bad one remain in
    // `values`.
    if (!CInteger(text.substr(start, at - start), value) || value < low || value > high)
      return fail("holds an element that is not an integer of its type");
    values.push_back(value);
    skip();
    if (at < text.size() && text[at] == ',') {
      ++at;
    } else if (at >= text.size() || text[at] != '}') {
      return fail("has an element list without ',' or '}'");
    }
  }
  ++at;
  skip();
  if (at >= text.size() || text[at] != ';') return fail("does not end in ';'");
  return true;
}

// The sign and the 0x are taken off first, because from_chars does not accept the prefix: "-0x2A"
// is read as 2A in base 16, 42, and then negated to -42. A lone "0" is decimal, while "0x" without
// digits falls into the octal branch and is refused.
bool CInteger(std::string_view token, long& value) {
  const bool negative = !token.empty() && token.front() == '-';
  if (negative) token.remove_prefix(1);
  int base = 10;
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    token.remove_prefix(2);
    base = 16;
  } else if (token.size() > 1 && token[0] == '0') {
    return false;  // octal: our writers never write it
  }
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, base);
  // from_chars stops at the first character that is no digit, so "12u" would give 12; requiring
  // the end of the token refuses it. A magnitude too large for long sets ec.
  if (token.empty() || ec != std::errc() || end != token.data() + token.size()) return false;
  if (negative) value = -value;
  return true;
}
