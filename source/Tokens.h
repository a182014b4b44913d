#pragma once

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

}  // namespace mst
