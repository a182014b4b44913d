#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace mst {

// Whole-string comparison of a token text with a literal tag, cheap enough for
// the token loop: the length decides before any byte is compared.
template <std::size_t N>
inline bool IsTag(std::string_view text, const char (&tag)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), tag, N - 1) == 0;
}

}  // namespace mst
