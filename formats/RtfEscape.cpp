/*
 * Copies text to a file with a backslash put before each backslash and brace, sending the runs
 * between them in one piece and counting what goes out.
 */
#include "formats/RtfEscape.h"

namespace mst {

std::size_t WriteRtfEscaped(TextFile& file, std::string_view text) {
  std::size_t written = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' && c != '{' && c != '}') continue;
    file.Write(text.substr(start, i - start));
    const char escaped[2] = {'\\', c};
    file.Write(std::string_view(escaped, 2));
    written += i - start + 2;
    start = i + 1;
  }
  file.Write(text.substr(start));
  return written + text.size() - start;
}

}  // namespace mst
