// libFuzzer target: arbitrary bytes as a source through the reader and a format.
// See FuzzHarness.h for the input layout; MST_FUZZ_FORMAT=N fixes the format.
#include <cstdio>
#include <cstdlib>

#include "tools/fuzz/EpubCheck.h"
#include "tools/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fixedFormat = mst::fuzz::FixedFuzzFormat();
  const mst::fuzz::FuzzResult result = mst::fuzz::RunFuzzInput(data, size, fixedFormat);
  if (!result.Ran) return -1;  // format not built: keep the input out of the corpus
  // A conversion whose source opened ends with "seal.txt", cancelled or not;
  // only an error may leave it unwritten.
  if (result.Outcome != mst::ConversionOutcome::Failed && !result.SealWritten) {
    std::fprintf(stderr, "conversion ended without seal.txt\n");
    std::abort();
  }
  // An e-book, cancelled or not, is a sound container of well-formed documents.
  if (result.Format == 8 && result.Outcome != mst::ConversionOutcome::Failed) {
    const std::string problem = mst::epubcheck::EpubProblems(result.Dest);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      std::abort();
    }
  }
  return 0;
}
