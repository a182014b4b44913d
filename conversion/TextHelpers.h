#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace mst {

class TextFile;

// The width of a plain-text line: the line filling and WriteWrapped break
// lines within it, and the rule before the footnotes and the draft notice is
// that long.
inline constexpr std::size_t kTextLineWidth = 72;

// Typographic characters of code page 1252 spelled in plain ASCII.
std::string ToAscii(std::string_view text);
// Same, into a caller's buffer (no allocation once the buffer has grown).
void ToAsciiInto(std::string_view text, std::string& out);

// Decimal text of a number, appended without a temporary string.
inline void AppendNumber(std::string& text, long long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

// Quotes and the em dash of titles in plain-text file headers.
std::string AsciiQuotes(const std::string& text);

// Writes text as lines of at most 72 columns, "<CM>" standing for a line end;
// text is empty afterwards. An empty text writes one empty line.
void WriteWrapped(TextFile& file, std::string& text);

}  // namespace mst
