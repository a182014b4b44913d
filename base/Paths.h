#pragma once

#include <string>

namespace mst {

// The path as the program opens it: "\" becomes "/".
std::string PlatformPath(const std::string& path);

// Directory part of a destination, up to and including its last "/" or "\"
// (empty when it has none), with "\" turned into "/".
std::string DestFolder(const std::string& dest);

}  // namespace mst
