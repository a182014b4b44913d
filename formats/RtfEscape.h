#pragma once

#include <cstddef>
#include <string_view>

#include "base/TextFile.h"

namespace mst {

// Writes text into an RTF document with "\", "{" and "}" escaped, so that text
// from the source cannot open or close the document's groups. Returns the number
// of characters written.
std::size_t WriteRtfEscaped(TextFile& file, std::string_view text);

}  // namespace mst
