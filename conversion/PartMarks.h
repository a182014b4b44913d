#pragma once

#include "conversion/ConversionState.h"
#include "source/TagTable.h"

namespace mst {

// The part marks switch what is written: "<BO>" and "<BN>" always, "<BA>" (the
// Apocrypha) only when the option is set. Returns true when the token was one.
inline bool ApplyPartMark(ConversionState& state) {
  switch (EffectOf(state.TokenTag)) {
    case TagEffect::PartWritten:
      state.Printing = true;
      return true;
    case TagEffect::PartApocrypha:
      state.Printing = state.Self.Apocrypha();
      return true;
    default:
      return false;
  }
}

}  // namespace mst
