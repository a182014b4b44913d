/*
 * Passes argument lists to HandleCommandLine with an in-memory window and checks the action it
 * returns, the window's format and options, and the messages. The large table names a source that
 * does not exist: the conversion is tried and fails, yet the window still shows how the arguments
 * were read. A second test converts a real file, and a third ties each switch to its format index.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "TestSupport.h"
#include "frontends/CommandLine.h"
#include "source/FormatList.h"

namespace mst::test {
namespace {

// The messages listed are those about switches only; the test itself adds the one about the
// missing source.
struct Expect {
  StartupAction action;
  int format;
  bool apocrypha, draft;
  std::vector<std::string> messages;
};

struct CommandLineCase {
  const char* name;
  std::vector<const char*> args;  // not strings: two literals would pick the range constructor
  Expect expect;
};

TEST(CommandLine, ArgumentsAsTheWindowReadsThem) {
  const std::string unrecognized = "Unrecognized command line option: ";
  // Settings as loaded before the command line: format 5, both options on.
  // SRC and DEST stand for absolute paths, which begin with "/" like switches.
  const CommandLineCase cases[] = {
      {"no arguments: wait", {}, {StartupAction::WaitForUser, 5, true, true, {}}},
      {"Quick is not quick", {"Quick"}, {StartupAction::WaitForUser, 5, true, true, {}}},
      {"two positionals alone: wait", {"SRC", "DEST"}, {StartupAction::WaitForUser, 5, true, true, {}}},
      {"two positionals and /T", {"SRC", "DEST", "/T"}, {StartupAction::Converted, 0, false, false, {}}},
      {"no format switch: daily posts", {"SRC", "DEST", "/A"}, {StartupAction::Converted, 1, true, false, {}}},
      {"last format switch wins", {"/T", "SRC", "/Q", "DEST"}, {StartupAction::Converted, 1, false, false, {}}},
      {"/Text acts as /T, /Draft as /D", {"SRC", "DEST", "/Text", "/Draft"},
       {StartupAction::Converted, 0, false, true, {}}},
      {"lower case switch is unrecognized", {"SRC", "DEST", "/t"},
       {StartupAction::Converted, 1, false, false, {unrecognized + "/t"}}},
      {"bare slash is unrecognized", {"SRC", "DEST", "/", "/X"},
       {StartupAction::Converted, 7, false, false, {unrecognized + "/"}}},
      {"/E: the e-book", {"SRC", "DEST", "/E", "/A"}, {StartupAction::Converted, 8, true, false, {}}},
      {"/U is USFM", {"SRC", "DEST", "/U"}, {StartupAction::Converted, 9, false, false, {}}},
      {"third positional ignored", {"SRC", "DEST", "THIRD"}, {StartupAction::Converted, 1, false, false, {}}},
      {"switches without a destination: wait", {"SRC", "/T", "/Z"},
       {StartupAction::WaitForUser, 5, true, true, {unrecognized + "/Z"}}},
  };
  for (const CommandLineCase& c : cases) {
    TempDir dir;
    MemoryWindow window;
    // These settings differ from what a conversion without switches uses (format 1, both options
    // off). A case that converts must replace them, and a case that waits must leave them alone:
    // "/A" with two names gives 1, true, false.
    window.SetFormatIndex(5);
    window.SetApocrypha(true);
    window.SetZRVDraft(true);
    std::vector<std::string> args;
    // The copy into a std::string makes the comparisons below compare text, not pointers.
    for (const std::string arg : c.args) {
      args.push_back(arg == "SRC" ? dir / "missing.mst" : arg == "DEST" ? dir / "out.txt" : arg);
    }
    StartupResult result = HandleCommandLine(window, args);
    EXPECT_EQ(result.Action, c.expect.action) << c.name;
    EXPECT_EQ(window.FormatIndex(), c.expect.format) << c.name;
    EXPECT_EQ(window.Apocrypha(), c.expect.apocrypha) << c.name;
    EXPECT_EQ(window.ZRVDraft(), c.expect.draft) << c.name;
    // A copy, since the table is const and the message about the source is added to it.
    std::vector<std::string> messages = c.expect.messages;
    // Converted means that a conversion was tried, not that it succeeded; AnyFailed tells that.
    // Its message comes last because the switches are read before the conversion starts.
    if (c.expect.action == StartupAction::Converted) {
      EXPECT_EQ(window.SourceName(), dir / "missing.mst") << c.name;
      EXPECT_EQ(window.DestName(), dir / "out.txt") << c.name;
      EXPECT_TRUE(result.AnyFailed) << c.name << ": the source is missing";
      messages.push_back("Cannot open source file: " + (dir / "missing.mst") + ": No such file or directory");
    }
    // Compares number and order too, so a case that waits must not have touched the source.
    EXPECT_EQ(window.Messages, messages) << c.name;
  }
}

TEST(CommandLine, ConvertsWithTheSwitchesGiven) {
  TempDir dir;
  WriteFileBytes(dir / "a.mst", "<H000>\n<SBGenesis>a<CM>\n");
  MemoryWindow window;
  StartupResult result = HandleCommandLine(window, {dir / "a.mst", dir / "b.mst", "/M"});
  EXPECT_EQ(result.Action, StartupAction::Converted);
  EXPECT_FALSE(result.AnyFailed);
  // The line ends show that the file was converted, not copied: LF in the source, CR LF here.
  EXPECT_EQ(ReadFileBytes(dir / "b.mst"), Crlf({"<H000>", "<SBGenesis>a<CM>"}));
  EXPECT_TRUE(FileExists(dir / "seal.txt"));
}

// Each format's switch selects it; the letters and the indices are the program's
// interface (scripts and the settings file hold them), so they are pinned here.
TEST(CommandLine, EverySwitchSelectsItsFormat) {
  const std::pair<const char*, int> switches[] = {{"/T", 0}, {"/Q", 1}, {"/R", 2}, {"/M", 3}, {"/H", 4},
                                                  {"/O", 5}, {"/S", 6}, {"/X", 7}, {"/E", 8}, {"/U", 9}};
  // Stops the test when the format list grows without a row here, which the loop alone would not
  // notice.
  ASSERT_EQ(std::size(switches), static_cast<std::size_t>(kFormatCount)) << "a new format's switch belongs here";
  for (const auto& [option, index] : switches) {
    TempDir dir;
    MemoryWindow window;
    window.SetFormatIndex(5);
    // The result is ignored: the source is missing, and the format chosen stays in the window
    // after the failure.
    HandleCommandLine(window, {dir / "missing.mst", dir / "out.txt", option});
    EXPECT_EQ(window.FormatIndex(), index) << option;
  }
}

}  // namespace
}  // namespace mst::test
