/*
 * Converts one tiny tagged source in format 3 and expects the same tags back with CR LF line ends,
 * and a seal.txt beside them.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace mst::test {
namespace {

TEST(ConversionSmoke, TaggedSourceRunsEndToEnd) {
  ConversionRun run = Convert("<H1>T\n<H000>\n<SBGenesis>In the beginning.<CM>\n", 3,
                              {.DestName = "x.mst"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_EQ(run.Files["x.mst"], Crlf({"<H1>T", "<H000>", "<SBGenesis>In the beginning.<CM>"}));
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

}  // namespace
}  // namespace mst::test
