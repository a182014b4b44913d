// The window's status line after a conversion.
#include <gtest/gtest.h>

#include "conversion/StatusText.h"

namespace mst::test {
namespace {

// The count, folder and time appear only for a completed conversion, the message only for one that
// failed.
TEST(StatusLine, SaysHowTheConversionEnded) {
  struct Case {
    ConversionOutcome Outcome;
    std::size_t Files;
    const char* Folder;
    double Seconds;
    const char* Message;
    const char* Line;
  };
  // Seconds are rounded to one decimal, so 12.96 gives 13.0. An empty folder is shown as "./", and
  // only a count of 1 takes "file". A leading "Error! " is dropped from the message, and an empty
  // message leaves "Failed" without a colon.
  const Case cases[] = {
      {ConversionOutcome::Completed, 67, "out/", 0.12, "", "Done: 67 files in out/ in 0.1 s"},
      {ConversionOutcome::Completed, 1, "", 12.96, "", "Done: 1 file in ./ in 13.0 s"},
      {ConversionOutcome::Completed, 0, "a/b/", 0, "", "Done: 0 files in a/b/ in 0.0 s"},
      {ConversionOutcome::Cancelled, 3, "out/", 1, "", "Cancelled"},
      {ConversionOutcome::Failed, 2, "out/", 1, "Error! out/x.rtf: cannot create: No space left on device",
       "Failed: out/x.rtf: cannot create: No space left on device"},
      {ConversionOutcome::SourceNotOpened, 0, "out/", 0, "Cannot open source file: a.mst",
       "Failed: Cannot open source file: a.mst"},
      {ConversionOutcome::Failed, 0, "out/", 0, "", "Failed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutcomeLine(c.Outcome, c.Files, c.Folder, c.Seconds, c.Message), c.Line);
  }
}

}  // namespace
}  // namespace mst::test
