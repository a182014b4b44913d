// The format list against what it does not generate: the manual pages and the
// markup page's sentence name every format by its switch, and every index has
// its writer.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "TestSupport.h"
#include "formats/Formats.h"
#include "source/FormatList.h"
#include "source/MarkupDoc.h"

namespace mst::test {
namespace {

std::string ManualPage(const char* name) { return ReadFileBytes(std::string(MST_SOURCE_DIR) + "/docs/man/" + name); }

// The entries of a page's OPTIONS section that name a single switch: ".TP",
// ".B /X", then its description up to the next entry.
std::vector<std::pair<char, std::string>> SwitchEntries(const std::string& page) {
  std::vector<std::pair<char, std::string>> entries;
  const std::size_t start = page.find("\n.SH OPTIONS\n");
  const std::size_t end = page.find("\n.SH ", start + 1);
  std::istringstream lines(page.substr(start, end - start));
  std::string line, previous;
  while (std::getline(lines, line)) {
    if (previous == ".TP" && line.size() == 5 && line.compare(0, 4, ".B /") == 0) {
      entries.emplace_back(line[4], std::string());
    } else if (!entries.empty() && line != ".TP") {
      entries.back().second += line + "\n";
    }
    previous = line;
  }
  return entries;
}

TEST(FormatList, ConsoleManualPageDescribesEveryFormatSwitch) {
  const std::string page = ManualPage("mstcnvt-cli.1");
  ASSERT_NE(page.find("\n.SH OPTIONS\n"), std::string::npos);
  std::vector<std::pair<char, std::string>> formats;
  for (const auto& entry : SwitchEntries(page)) {
    if (entry.first != 'A' && entry.first != 'D') formats.push_back(entry);
  }
  ASSERT_EQ(formats.size(), static_cast<std::size_t>(kFormatCount)) << "one entry per format switch";
  for (const FormatInfo& format : kFormats) {
    const auto& [letter, text] = formats[format.Index];
    EXPECT_EQ(letter, format.Switch) << "entry " << format.Index;
    EXPECT_NE(text.find("(format " + std::to_string(format.Index)), std::string::npos)
        << "/" << letter << ": " << text;
  }

  // publish's folders, in the order of the list, and the settings file's range.
  std::string folders = "\n.BR";
  for (const FormatInfo& format : kFormats) {
    folders += std::string(" ") + format.Folder +
               (format.Index + 2 < kFormatCount ? " \", \"" : format.Index + 2 == kFormatCount ? " \" and \"" : " ");
  }
  const std::size_t at = page.find(folders);
  ASSERT_NE(at, std::string::npos) << folders;
  EXPECT_NE(std::string(".,").find(page[at + folders.size()]), std::string::npos) << folders << " ends the list";
  EXPECT_NE(page.find("(0 to " + std::to_string(kFormatCount - 1) + ")"), std::string::npos);
}

TEST(FormatList, WindowManualPageNamesEveryFormatSwitch) {
  std::string switches = ".B";
  for (const FormatInfo& format : kFormats) switches += std::string(" /") + format.Switch;
  EXPECT_NE(ManualPage("mstcnvt.1").find("\n" + switches + "\n"), std::string::npos) << switches;
}

// "Formats by their switch: plain text /T, daily posts /Q, ..." on docs/markup.md.
TEST(FormatList, MarkupPageNamesEveryFormatBySwitch) {
  const std::string page = MarkupReference();
  std::size_t at = page.find("Formats by their switch: ");
  ASSERT_NE(at, std::string::npos);
  for (const FormatInfo& format : kFormats) {
    const std::string named = std::string(format.Name) + " /" + format.Switch;
    const std::size_t next = page.find(named, at);
    EXPECT_NE(next, std::string::npos) << named << " after the one before";
    if (next != std::string::npos) at = next + named.size();
  }
}

TEST(FormatList, EveryIndexHasAWriterAndNoOtherNumber) {
  std::set<std::string> statusTexts;
  for (const FormatInfo& format : kFormats) {
    const auto writer = MakeFormatWriter(format.Index);
    ASSERT_NE(writer, nullptr) << format.Column;
    EXPECT_TRUE(statusTexts.insert(writer->StatusText()).second) << format.Column << ": " << writer->StatusText();
  }
  EXPECT_EQ(MakeFormatWriter(-1), nullptr);
  EXPECT_EQ(MakeFormatWriter(kFormatCount), nullptr);
}

}  // namespace
}  // namespace mst::test
