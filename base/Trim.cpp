/*
 * Strips blanks by moving two indexes inward from the ends.
 */
#include "base/Trim.h"

namespace mst {

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  // For all-blank text begin meets end: the result is empty.
  return text.substr(begin, end - begin);
}

}  // namespace mst
