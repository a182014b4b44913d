#pragma once

#include "conversion/ConverterWindow.h"

namespace mst {

enum class ConversionOutcome {
  Completed,        // the branch ran to the end of input (or no format was selected)
  Cancelled,        // KeepGoing was cleared; files and trailer finished as at a normal end
  SourceNotOpened,  // nothing written
  Failed,           // an error ended the conversion ("Error!")
};

// Runs one conversion from the window's current values.
ConversionOutcome DoConversion(ConverterWindow& window);

}  // namespace mst
