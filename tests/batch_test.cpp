/*
 * Runs the batch conversion against two small sources in a scratch directory and checks the order
 * of its steps, its files, its messages and its behaviour on cancel. The fixture makes the sources
 * and the destination folders and moves the process there, because the batch works with relative
 * names. Window subclasses watch or cancel the run through the virtual calls a conversion makes on
 * its window. A run with one job serves as the reference for runs with several jobs. The last test
 * leaves the batch and sends a real SIGINT to a single conversion.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "frontends/Batch.h"
#include "frontends/CommandLine.h"
#include "frontends/ConsoleWindow.h"

namespace mst::test {
namespace {

// Records each conversion's format and destination; cancels the given one.
class BatchWindow : public MemoryWindow {
 public:
  // A call with false marks the start of a conversion. The format, source and destination must
  // already be set by then, since the entry is read back from the window itself.
  void SetConvertEnabled(bool enabled) override {
    if (!enabled) Started.push_back(std::to_string(FormatIndex()) + " " + SourceName() + " " + DestName());
    MemoryWindow::SetConvertEnabled(enabled);
  }
  // The count includes the conversion now running, so 3 cancels inside the third one. The default
  // of -1 equals no size and so cancels nothing.
  void ProcessMessages() override {
    if (static_cast<int>(Started.size()) == CancelConversion) Converter().Cancel();
  }
  std::vector<std::string> Started;
  int CancelConversion = -1;
};

class BatchFixture : public ::testing::Test {
 protected:
  // The asserts stop the setup if the directory change fails; the relative mkdir and write calls
  // below would otherwise land in the directory the tests were started from.
  void SetUp() override {
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    for (const char* edition : {"zrv", "qpt"}) {
      ::mkdir(edition, 0755);
      for (const char* sub : {"txt", "queue", "rtf", "htm", "olb", "tex"}) {
        ::mkdir((std::string(edition) + "/" + sub).c_str(), 0755);
      }
      WriteFileBytes(std::string(edition) + ".mst",
                     "<H4>Draft<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n");
    }
  }
  // The working directory belongs to the whole process, so later tests depend on its return.
  // Members are destroyed after TearDown, so the process has left the directory before dir_ goes.
  void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }

  TempDir dir_;
  char previous_[4096] = {};
};

TEST_F(BatchFixture, TwelveStepsInOrderLeavingTheOptionsAlone) {
  BatchWindow window;
  // One option is on and the other off, so a batch that left both at the same value would fail the
  // checks at the end.
  window.SetApocrypha(true);
  window.SetZRVDraft(false);
  window.Converter().SetKeepGoing();  // as the command line sets it before the batch
  QuickConversion(window);
  // Each entry is format index, source and destination. The two editions run their formats in
  // different orders: zrv goes 0, 1, 2, 4, 5, 7 and qpt goes 0, 4, 1, 2, 5, 7.
  EXPECT_EQ(window.Started,
            (std::vector<std::string>{
                "0 zrv.mst zrv\\txt\\zrv.txt", "1 zrv.mst zrv\\queue\\zrv.txt", "2 zrv.mst zrv\\rtf\\zrv.rtf",
                "4 zrv.mst zrv\\htm\\zrv.htm", "5 zrv.mst zrv\\olb\\zrv.txt", "7 zrv.mst zrv\\tex\\zrv.tex",
                "0 qpt.mst qpt\\txt\\qpt.txt", "4 qpt.mst qpt\\htm\\qpt.htm", "1 qpt.mst qpt\\queue\\qpt.txt",
                "2 qpt.mst qpt\\rtf\\qpt.rtf", "5 qpt.mst qpt\\olb\\qpt.txt", "7 qpt.mst qpt\\tex\\qpt.tex"}));
  EXPECT_TRUE(window.Apocrypha());
  EXPECT_FALSE(window.ZRVDraft());
  // The steps name their destinations with backslashes, yet the files must arrive in real
  // subfolders: zrv\txt\zrv.txt leads to zrv/txt/seal.txt.
  for (const char* folder : {"zrv/txt", "zrv/rtf", "qpt/htm", "qpt/tex"}) {
    EXPECT_TRUE(FileExists(std::string(folder) + "/seal.txt")) << folder;
  }
}

// "quick --jobs N" takes a whole number from 1 up; anything else is refused
// with exit status 2 and nothing is converted.
TEST_F(BatchFixture, AJobCountThatIsNoWholeNumberFromOneUpConvertsNothing) {
  struct Case {
    std::vector<std::string> Args;
    const char* Value;  // as the message quotes it
  };
  // A missing value is reported like an empty one, a sign is refused even in "+2", and when the
  // option is repeated a bad later value refuses the command although the first was good.
  const Case refused[] = {
      {{"quick", "--jobs", "0"}, "0"},      {{"quick", "--jobs", "-1"}, "-1"}, {{"quick", "--jobs", "abc"}, "abc"},
      {{"quick", "--jobs=0"}, "0"},         {{"quick", "--jobs=2x"}, "2x"},   {{"quick", "--jobs", "1.5"}, "1.5"},
      {{"quick", "--jobs", ""}, ""},        {{"quick", "--jobs"}, ""},        {{"quick", "--jobs", "+2"}, "+2"},
      {{"quick", "--jobs=4", "--jobs=0"}, "0"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.Args.back());
    BatchWindow window;
    const StartupResult result = HandleCommandLine(window, c.Args);
    EXPECT_EQ(result.Action, StartupAction::Refused);
    EXPECT_EQ(ExitStatusOf(result), 2);
    EXPECT_EQ(window.Started, std::vector<std::string>{});
    EXPECT_EQ(window.Messages,
              std::vector<std::string>{std::string("Error! --jobs needs a whole number from 1 up, not \"") + c.Value + "\""});
    // This holds only while nothing in this directory has been converted, so the refused cases
    // must run before the accepted ones below.
    EXPECT_FALSE(FileExists("zrv/txt/seal.txt"));
  }
  // Leading zeros are allowed, and a count of fourteen digits, more than a 32-bit int can hold,
  // must be accepted and still run the batch.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"quick", "--jobs", "3"},
                                               std::vector<std::string>{"quick", "--jobs=0012"},
                                               std::vector<std::string>{"quick", "--jobs", "99999999999999"}}) {
    SCOPED_TRACE(args.back());
    BatchWindow window;
    const StartupResult result = HandleCommandLine(window, args);
    EXPECT_EQ(result.Action, StartupAction::BatchRan);
    EXPECT_EQ(ExitStatusOf(result), 0);
    // The streamed part is evaluated only when the check fails, so Messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(window.Messages.empty()) << window.Messages[0];
    EXPECT_TRUE(FileExists("qpt/tex/seal.txt"));
  }
}

TEST_F(BatchFixture, CancelInTheThirdStepEndsTheBatch) {
  BatchWindow window;
  window.CancelConversion = 3;
  window.Converter().SetKeepGoing();
  BatchResult result = QuickConversion(window);
  EXPECT_TRUE(result.Cancelled);
  // The three are zrv's txt, queue and rtf. The cancelled rtf step still writes its seal.txt,
  // while htm, the fourth, does not start.
  EXPECT_EQ(window.Started.size(), 3u);
  EXPECT_TRUE(FileExists("zrv/rtf/seal.txt"));
  EXPECT_FALSE(FileExists("zrv/htm/seal.txt"));
  EXPECT_EQ(window.DestName(), "qpt\\tex\\qpt.tex") << "the later steps still set their values";
}

// Every file of every step's folder, by folder and name.
std::map<std::string, std::string> BatchFiles() {
  std::map<std::string, std::string> files;
  for (const char* edition : {"zrv", "qpt"}) {
    for (const char* sub : {"txt", "queue", "rtf", "htm", "olb", "tex"}) {
      const std::string folder = std::string(edition) + "/" + sub;
      // The folder is part of the key because steps share file names such as seal.txt. The key is
      // also a usable relative path, which the side-by-side test passes to unlink.
      for (auto& [name, bytes] : FilesIn(folder)) files[folder + "/" + name] = bytes;
    }
  }
  return files;
}

TEST_F(BatchFixture, StepsSideBySideGiveTheSameFilesAndMessagesInOrder) {
  // Bad marks in both editions, so that each step has messages of its own; an
  // unknown tag gives each zrv step a warning, with its place.
  WriteFileBytes("zrv.mst", "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SVx>In the beginning.<CM>\n"
                            "<SC2><SV1>And the <XY>earth.<CM>\n");
  WriteFileBytes("qpt.mst", "<H000>\n<BN><SBMatthew><TT>Matthew<Tt><SCy><SV1>The book.<CM>\n");
  BatchWindow alone;
  alone.Converter().SetKeepGoing();
  const BatchResult one = QuickConversion(alone, 1);
  const auto filesAlone = BatchFiles();
  // These lower bounds keep the comparisons below from passing on nearly empty results.
  ASSERT_GT(filesAlone.size(), 20u);
  ASSERT_GE(alone.Messages.size(), 12u);
  ASSERT_EQ(alone.Warnings.size(), 12u);  // six zrv steps: the warning and the summary
  EXPECT_EQ(alone.Warnings[0], "zrv.mst:3:19: warning: unknown tag \"<XY>\"");
  EXPECT_EQ(alone.MessagePlaces[0].Line, 2u);

  // With 2 or 5 jobs there are more steps than jobs, so steps have to wait; 12 gives one job for
  // each step.
  for (const int jobs : {2, 5, 12}) {
    // Empty every folder, so that only this run's files are compared.
    for (const auto& [path, bytes] : filesAlone) ::unlink(path.c_str());
    MemoryWindow together;
    together.SetApocrypha(alone.Apocrypha());
    together.SetZRVDraft(alone.ZRVDraft());
    together.Converter().SetKeepGoing();
    const BatchResult many = QuickConversion(together, jobs);
    EXPECT_EQ(many.AnyFailed, one.AnyFailed);
    EXPECT_FALSE(many.Cancelled);
    EXPECT_EQ(together.Messages, alone.Messages) << jobs << " jobs";
    EXPECT_EQ(together.Warnings, alone.Warnings) << jobs << " jobs";
    // Turns the places into strings such as "zrv.mst:2:5", which compare directly and read well in
    // a failure.
    auto places = [](const MemoryWindow& w) {
      std::vector<std::string> out;
      for (const SourcePlace& p : w.MessagePlaces) out.push_back(p.File + ":" + std::to_string(p.Line) + ":" + std::to_string(p.Column));
      return out;
    };
    EXPECT_EQ(places(together), places(alone)) << jobs << " jobs";
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of every file.
    EXPECT_TRUE(BatchFiles() == filesAlone) << jobs << " jobs";
    // The window must end with the values of the last step in batch order, whichever step finishes
    // last.
    EXPECT_EQ(together.SourceName(), "qpt.mst");
    EXPECT_EQ(together.DestName(), "qpt\\tex\\qpt.tex");
  }
}

TEST_F(BatchFixture, CancelWhileStepsRunSideBySideEndsTheBatch) {
  // A first edition long enough that its four steps still run when Cancel comes.
  std::string big = "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1>\n";
  for (int verse = 1; verse <= 40000; ++verse) {
    // The verse numbers stay between 1 and 200 and repeat: 199 gives 200, and 200 gives 1.
    big += "<SV" + std::to_string(verse % 200 + 1) + ">In the beginning God created the heaven and the earth.<CM>\n";
  }
  WriteFileBytes("zrv.mst", big);
  // The window's Cancel, once the first step has begun its first book.
  class CancellingWindow : public MemoryWindow {
   public:
    // The file's existence shows that the first step is under way, so the cancel cannot come
    // before any work has begun. Later calls cancel again, which must do no harm.
    void ProcessMessages() override {
      if (FileExists("zrv/txt/Genesis.txt")) Converter().Cancel();
    }
  } window;
  window.Converter().SetKeepGoing();
  const BatchResult result = QuickConversion(window, 4);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_TRUE(FileExists("zrv/txt/seal.txt")) << "a cancelled step still finishes its files";
  for (const char* folder : {"qpt/txt", "qpt/htm", "qpt/rtf", "qpt/tex"}) {
    EXPECT_FALSE(FileExists(std::string(folder) + "/seal.txt")) << folder << ": steps after the cancel do not start";
  }
}

// Ctrl-C in the console: the console window cancels its conversion, which ends as after Cancel.
class InterruptingWindow : public ConsoleWindow {
 public:
  void ProcessMessages() override {
    // raise returns only after the handler has run in this thread, so the base call that follows
    // can already act on the interrupt within the same token.
    if (++tokens == 3) ::raise(SIGINT);
    ConsoleWindow::ProcessMessages();
  }
  int tokens = 0;
};

TEST(Interrupt, CtrlCCancelsTheConversion) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H000>\nIn the beginning God created the heaven\n");
  InterruptingWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "x.mst");
  // Format 3 writes the tagged source back out, so the output shows how far the conversion got.
  window.SetFormatIndex(3);
  // Must come before the conversion: the default action of SIGINT would end the test program.
  InstallInterruptHandler();
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Cancelled);
  ::signal(SIGINT, SIG_DFL);
  // A count still at 3 shows that no further token was handled after the interrupt.
  EXPECT_EQ(window.tokens, 3);
  EXPECT_EQ(ReadFileBytes(dir / "x.mst"), Crlf({"<H000> In "}));  // three tokens handled
  EXPECT_TRUE(FileExists(dir / "seal.txt"));
}

}  // namespace
}  // namespace mst::test
