// Replays the fuzzing corpus (and the inputs that once broke a conversion) through
// every built format, so the ordinary and the sanitizer builds keep them working.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tools/fuzz/FuzzHarness.h"

namespace mst::test {
namespace {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  const std::string dir = std::string(MST_SOURCE_DIR) + "/tools/fuzz/corpus";
  if (DIR* handle = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(handle)) {
      if (entry->d_name[0] != '.') files.push_back(dir + "/" + entry->d_name);
    }
    ::closedir(handle);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzCorpus, EveryInputConvertsOrFailsCleanlyInEveryFormat) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 20u);
  int ran = 0;
  for (int format = 0; format < kFormatCount; ++format) {
    for (const std::string& file : files) {
      SCOPED_TRACE(file + ", format " + std::to_string(format));
      const std::string bytes = ReadFileBytes(file);
      const fuzz::FuzzResult result =
          fuzz::RunFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), format);
      if (!result.Ran) break;  // format not built
      ++ran;
      if (result.Outcome == ConversionOutcome::Failed) {
        // Only a book number beyond a format's tables, or a book given again, may
        // end a conversion of these inputs; no format writes where it has no file.
        const std::string& message = result.LastMessage;
        const bool beyondTables =
            message.rfind("Error! book number ", 0) == 0 && message.find(" has no ") != std::string::npos;
        const bool givenAgain =
            message.rfind("Error! book ", 0) == 0 && message.find(" again (\"<SB") != std::string::npos;
        EXPECT_TRUE(beyondTables || givenAgain) << message;
      } else {
        EXPECT_NE(result.Outcome, ConversionOutcome::SourceNotOpened);
        EXPECT_TRUE(result.SealWritten);
        // Only for the formats listed in fuzz::kStructureChecked.
        EXPECT_EQ(result.StructureFault, "");
      }
    }
  }
  EXPECT_GT(ran, 0);
}

}  // namespace
}  // namespace mst::test
