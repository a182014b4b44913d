#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace mst::test {

// The plain-text fixtures: NAME.mst beside NAME.format0/ and NAME.format1/,
// which hold every file the conversion must write ("seal.txt" aside, whose
// date changes).
inline std::string PlainFixture(const std::string& name) {
  return std::string(MST_FIXTURES_DIR) + "/plain/" + name;
}

inline void ExpectFilesAsFixture(const ConversionRun& run, const std::string& expectedDir) {
  const auto expected = FilesIn(expectedDir);
  ASSERT_FALSE(expected.empty()) << "no fixture files in " << expectedDir;
  for (const auto& [name, bytes] : expected) {
    auto written = run.Files.find(name);
    if (written == run.Files.end()) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    ExpectSameText(bytes, written->second, name);
  }
  for (const auto& [name, bytes] : run.Files) {
    if (name != "seal.txt" && expected.count(name) == 0) ADD_FAILURE() << "unexpected file " << name;
  }
}

}  // namespace mst::test
