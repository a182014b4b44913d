#pragma once

#include <string>
#include <string_view>

namespace mst {

class TextFile;

// Appends a token's text; one-byte tokens (blanks, punctuation) skip the
// general append, which matters on the token path.
inline void AppendToken(std::string& out, std::string_view token) {
  if (token.size() == 1) {
    out.push_back(token[0]);
  } else {
    out.append(token);
  }
}

// Typographic characters of code page 1252 spelled in plain ASCII.
std::string ToAscii(std::string_view text);
// Same, into a caller's buffer (no allocation once the buffer has grown).
void ToAsciiInto(std::string_view text, std::string& out);

// Quotes and the em dash of titles in plain-text file headers.
std::string AsciiQuotes(const std::string& text);

// Writes text as lines of at most 72 columns, "<CM>" standing for a line end;
// text is empty afterwards. An empty text writes one empty line.
void WriteWrapped(TextFile& file, std::string& text);

}  // namespace mst
