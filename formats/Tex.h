#pragma once

#include <string>
#include <string_view>

namespace mst {

// Punctuation and titles for TeX: typographic quotes and the em dash become TeX
// ligatures, TeX's special characters are escaped, everything else passes.
std::string TexEscape(std::string_view text);
// Same, into a caller's buffer (no allocation once the buffer has grown).
void TexEscapeInto(std::string_view text, std::string& out);

}  // namespace mst
