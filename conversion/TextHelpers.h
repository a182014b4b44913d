#pragma once

#include <string>
#include <string_view>

namespace mst {

class TextFile;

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
