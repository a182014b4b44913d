/*
 * Runs a fixed table of conversions, two sources into six formats each, by putting each row's
 * settings into one converter window, and sums up the outcomes in two flags.
 */
#include "conversion/Batch.h"

#include "conversion/Conversion.h"

namespace mst {

namespace {

struct BatchStep {
  const char* Source;  // set before the step when not null
  int Format;
  const char* Dest;
};

// Row order matters: a null Source keeps the name set by the nearest row above, so format 4 in the
// first group still reads zrv.mst.
const BatchStep kSteps[] = {
    {"zrv.mst", 0, "zrv\\txt\\zrv.txt"},   {nullptr, 1, "zrv\\queue\\zrv.txt"},
    {nullptr, 2, "zrv\\rtf\\zrv.rtf"},     {nullptr, 4, "zrv\\htm\\zrv.htm"},
    {nullptr, 5, "zrv\\olb\\zrv.txt"},     {nullptr, 7, "zrv\\tex\\zrv.tex"},
    {"qpt.mst", 0, "qpt\\txt\\qpt.txt"},   {nullptr, 4, "qpt\\htm\\qpt.htm"},
    {nullptr, 1, "qpt\\queue\\qpt.txt"},   {nullptr, 2, "qpt\\rtf\\qpt.rtf"},
    {nullptr, 5, "qpt\\olb\\qpt.txt"},     {nullptr, 7, "qpt\\tex\\qpt.tex"},
};

}  // namespace

BatchResult QuickConversion(ConverterWindow& window) {
  BatchResult result;
  for (const BatchStep& step : kSteps) {
    // Set even when the conversion below is skipped, so a skipped row still leaves its values in
    // the window.
    if (step.Source != nullptr) window.SetSourceName(step.Source);
    window.SetFormatIndex(step.Format);
    window.SetDestName(step.Dest);
    // A conversion sets KeepGoing itself, so this only stops the batch after a cancel.
    if (!window.Converter().KeepGoing()) continue;
    ConversionOutcome outcome = DoConversion(window);
    // A failure is noted but does not itself end the loop; later rows are still tried.
    if (outcome == ConversionOutcome::Failed || outcome == ConversionOutcome::SourceNotOpened) {
      result.AnyFailed = true;
    }
    if (outcome == ConversionOutcome::Cancelled) result.Cancelled = true;
  }
  return result;
}

}  // namespace mst
