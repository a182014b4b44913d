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
  return PlatformPath(dest.substr(0, last + 1));
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

std::string TrimRight(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(0, end);
}

}  // namespace mst
