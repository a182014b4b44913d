#pragma once

#include "conversion/ConversionState.h"

namespace mst {

// Opens the file of the current book ("<short name>.txt" in the destination
// folder) at the end of its title, ending the previous book's file first.
void StartBookFile(ConversionState& state);

}  // namespace mst
