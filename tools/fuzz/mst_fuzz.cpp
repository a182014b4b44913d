// libFuzzer target: arbitrary bytes as a source through the reader and a format.
// See FuzzHarness.h for the input layout; MST_FUZZ_FORMAT=N fixes the format.
// The output structure is checked for the formats of kStructureChecked, or for
// every format that has a check with MST_FUZZ_CHECK_ALL=1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fixedFormat = mst::fuzz::FixedFuzzFormat();
  static const bool checkAll = std::getenv("MST_FUZZ_CHECK_ALL") != nullptr &&
                               std::getenv("MST_FUZZ_CHECK_ALL") == std::string("1");
  const mst::fuzz::FuzzResult result = mst::fuzz::RunFuzzInput(data, size, fixedFormat, checkAll);
  if (!result.Ran) return -1;  // format not built: keep the input out of the corpus
  // A conversion whose source opened ends with "seal.txt", cancelled or not;
  // only an error may leave it unwritten.
  if (result.Outcome != mst::ConversionOutcome::Failed && !result.SealWritten) {
    std::fprintf(stderr, "conversion ended without seal.txt\n");
    std::abort();
  }
  if (!result.StructureFault.empty()) {
    std::fprintf(stderr, "output structure: %s\n", result.StructureFault.c_str());
    std::abort();
  }
  return 0;
}
