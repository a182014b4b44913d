#pragma once

#include "conversion/Conversion.h"
#include "conversion/ConverterWindow.h"

namespace mst {

// Runs one conversion from the window's current values, through the window's own Conversion.
ConversionOutcome DoConversion(ConverterWindow& window);

}  // namespace mst
