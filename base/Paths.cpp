/*
 * Turns backslashes into slashes and cuts a destination down to its folder.
 */
#include "base/Paths.h"

namespace mst {

std::string PlatformPath(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string DestFolder(const std::string& dest) {
  std::size_t last = dest.find_last_of("/\\");
  if (last == std::string::npos) return std::string();
  // The separator stays: "out\a.txt" gives "out/".
  return PlatformPath(dest.substr(0, last + 1));
}

}  // namespace mst
