#pragma once

#include "conversion/ConverterWindow.h"
#include "frontends/Driver.h"

namespace mst {

struct BatchResult {
  bool AnyFailed = false;
  bool Cancelled = false;
};

// Converts "zrv.mst" and "qpt.mst" into six formats each, in twelve steps;
// a cancelled step ends the batch. With jobs above 1, up to that many steps
// run side by side on their own threads, each with its own conversion; the
// window still gets every step's values and messages in the order of the steps.
BatchResult QuickConversion(ConverterWindow& window, int jobs = 1);

}  // namespace mst
