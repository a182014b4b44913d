#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// Same, appended to out.
void AppendAscii(std::string& out, std::string_view text);
// Position of the first byte that ToAscii spells otherwise, or the size.
std::size_t FirstAsciiSpelled(std::string_view text);

// Whether a byte of text is 0x80 or more (only such bytes can be typographic
// characters); eight bytes at a time.
inline bool HasHighByte(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t bits = 0;
  if (n >= 8) {
    std::uint64_t chunk;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&chunk, p + i, 8);
      bits |= chunk;
    }
    std::memcpy(&chunk, p + n - 8, 8);  // the last bytes, read again where they overlap
    bits |= chunk;
  } else {
    for (std::size_t i = 0; i < n; ++i) bits |= static_cast<unsigned char>(p[i]);
  }
  return (bits & 0x8080808080808080ULL) != 0;
}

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
