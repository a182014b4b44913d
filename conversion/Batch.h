#pragma once

#include "conversion/ConverterWindow.h"
#include "conversion/Driver.h"

namespace mst {

struct BatchResult {
  bool AnyFailed = false;
  bool Cancelled = false;
};

// Converts "zrv.mst" and "qpt.mst" into six formats each, in twelve steps;
// a cancelled step ends the batch.
BatchResult QuickConversion(ConverterWindow& window);

}  // namespace mst
