#pragma once

#include <string>

namespace mst {

// Leading and trailing blanks (bytes of 32 and below) removed: a name typed
// into an edit or a settings file, a field of the source.
std::string Trim(const std::string& text);

}  // namespace mst
