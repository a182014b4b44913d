#pragma once

#include "conversion/ConversionState.h"

namespace mst {

// Writes "seal.txt" beside the destination: source name, source date and the
// wrapped draft notice. Closes OutFile first if a writer left it open.
void WriteTrailer(ConversionState& state);

}  // namespace mst
