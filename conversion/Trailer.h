#pragma once

#include "conversion/ConversionState.h"

namespace mst {

// Writes "seal.txt" beside the destination: source name, source date and the
// wrapped draft notice. Closes OutFile first if a writer left it open.
void WriteTrailer(ConversionState& state);

// Removes a "seal.txt" that an earlier run left in the destination folder, so
// that it cannot vouch for the files of a run that fails or is killed. Throws
// when it is the source file or cannot be removed.
void RemoveTrailer(const ConversionState& state);

}  // namespace mst
