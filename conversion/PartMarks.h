#pragma once

#include "conversion/ConversionState.h"
#include "source/TagText.h"

namespace mst {

// The part marks switch what is written: "<BO>" and "<BN>" always, "<BA>" (the
// Apocrypha) only when the option is set. Returns true when the token was one.
inline bool ApplyPartMark(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (IsTag(tag, "<BO>") || IsTag(tag, "<BN>")) {
    state.Printing = true;
    return true;
  }
  if (IsTag(tag, "<BA>")) {
    state.Printing = state.Self.Apocrypha();
    return true;
  }
  return false;
}

}  // namespace mst
