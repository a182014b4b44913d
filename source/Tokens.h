#pragma once

#include <string>
#include <string_view>

namespace mst {

// Token kinds with their fixed numeric values; 0 is never delivered.
enum TTokenKind : int {
  tkEof = 1,
  tkHeaderTag = 2,
  tkBookTitleTag = 3,
  tkEndTag = 4,
  tkJustifyTag = 5,
  tkWord = 6,
  tkSpace = 7,
  tkSyncTag = 8,
  tkFormatTag = 9,
  tkPunct = 10,
  tkFontTag = 11,
};

// Appends a token's text; one-byte tokens (blanks, punctuation) skip the
// general append, which matters on the token path.
inline void AppendToken(std::string& out, std::string_view token) {
  if (token.size() == 1) {
    out.push_back(token[0]);
  } else {
    out.append(token);
  }
}

}  // namespace mst
