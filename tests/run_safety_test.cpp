// The moments around a run: an output file that is the source, two runs into one
// folder, a seal left from an earlier run, signals, a source that changes while it
// is read, the settings file on a full disk, and control bytes on the terminal.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "conversion/Conversion.h"
#include "frontends/ConsoleWindow.h"
#include "frontends/Settings.h"

namespace mst::test {
namespace {

const char kSource[] =
    "<H1>Run Test\n<H4>Draft notice.\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt>\n"
    "<SC1><SV1>In the beginning God created the heaven and the earth.<CM>\n";

struct CliResult {
  bool Exited = false;
  int Status = -1;
  int Signal = 0;
  std::string Err;
};

// The console program in a folder, started with relative paths; stderr goes to
// a file, or to a terminal when one is given.
class CliFolder {
 public:
  std::string operator/(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) const { WriteFileBytes(dir_ / name, bytes); }
  void Mkdir(const std::string& name) const { ::mkdir((dir_ / name).c_str(), 0755); }

  pid_t Start(const std::vector<std::string>& args, int terminal = -1) const {
    const std::string program = MST_CLI_PATH;
    const std::string errPath = dir_ / "stderr.txt";
    // The program's settings go to a file of this folder, never beside the built program.
    const std::string settings = "MSTCNVT_SETTINGS=" + (dir_ / "settings.INI");
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string(*variable).rfind("MSTCNVT_SETTINGS=", 0) != 0) envp.push_back(*variable);
    }
    envp.push_back(const_cast<char*>(settings.c_str()));
    envp.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.Path().c_str()) != 0) ::_exit(120);
      int err = terminal >= 0 ? terminal : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      int null = ::open("/dev/null", O_RDWR);
      if (err < 0 || null < 0) ::_exit(121);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(123);
    }
    return child;
  }

  CliResult Wait(pid_t child) const {
    int status = 0;
    CliResult result;
    if (::waitpid(child, &status, 0) != child) return result;
    result.Exited = WIFEXITED(status);
    result.Status = result.Exited ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (FileExists(dir_ / "stderr.txt")) result.Err = ReadFileBytes(dir_ / "stderr.txt");
    return result;
  }

  CliResult Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }

 private:
  TempDir dir_;
};

// ---- An output file that is the source ------------------------------------------

TEST(RunSafety, AnOutputFileThatIsTheSourceIsRefusedBeforeItIsWritten) {
  struct Case {
    const char* Name;
    const char* SourceName;  // where the source lies
    std::function<void(CliFolder&)> Prepare;
    std::vector<std::string> Args;
    const char* Error;
  };
  const Case cases[] = {
      {"tagged source onto itself", "out/src.mst", [](CliFolder&) {}, {"out/src.mst", "out/src.mst", "/M"},
       "Error! out/src.mst: is the source file\n"},
      {"tagged source through a link", "src.mst",
       [](CliFolder& f) { ASSERT_EQ(::symlink("../src.mst", (f / "out/link.mst").c_str()), 0); },
       {"src.mst", "out\\link.mst", "/M"}, "Error! out/link.mst: is the source file\n"},
      {"BibleWorks through a hard link", "src.mst",
       [](CliFolder& f) { ASSERT_EQ(::link((f / "src.mst").c_str(), (f / "out/bw.txt").c_str()), 0); },
       {"src.mst", "out/bw.txt", "/S"}, "Error! out/bw.txt: is the source file\n"},
      // A book file is opened in the middle of the conversion: the message names the place.
      {"a book file", "out/Genesis.txt", [](CliFolder&) {}, {"out/Genesis.txt", "out/x.txt", "/T"},
       "out/Genesis.txt:5:23: Error! out/Genesis.txt: is the source file\n"},
      {"TeX's version.tex", "out/version.tex", [](CliFolder&) {}, {"out/version.tex", "out/x.tex", "/X"},
       "Error! out/version.tex: is the source file\n"},
      {"TeX's edition.tex", "out/edition.tex", [](CliFolder&) {}, {"out/edition.tex", "out/x.tex", "/X"},
       "Error! out/edition.tex: is the source file\n"},
      {"seal.txt", "out/seal.txt", [](CliFolder&) {}, {"out/seal.txt", "out/x.mst", "/M"},
       "Error! out/seal.txt: is the source file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CliFolder folder;
    folder.Mkdir("out");
    folder.Write(c.SourceName, kSource);
    c.Prepare(folder);
    CliResult run = folder.Run(c.Args);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Err, c.Error);
    EXPECT_EQ(ReadFileBytes(folder / c.SourceName), kSource);
  }
}

// ---- Two runs into one folder ------------------------------------------------------

TEST(RunSafety, ASecondRunIntoALockedFolderFailsAndWritesNothing) {
  CliFolder folder;
  folder.Mkdir("out");
  folder.Write("src.mst", kSource);
  folder.Write("out/seal.txt", "an earlier run's seal\r\n");
  // A run in progress holds the folder: the lock that a conversion takes.
  const int held = ::open((folder / "out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  CliResult run = folder.Run({"src.mst", "out/x.txt", "/T"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "Error! out: another conversion is writing here\n");
  EXPECT_EQ(FilesIn(folder / "out"), (std::map<std::string, std::string>{{"seal.txt", "an earlier run's seal\r\n"}}));
  // In the same process too: each run opens the folder anew, so a second window is refused.
  TestWindow window;
  window.SetSourceName(folder / "src.mst");
  window.SetDestName(folder / "out/x.txt");
  window.SetFormatIndex(0);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Failed);
  EXPECT_EQ(window.Messages, std::vector<std::string>{"Error! " + (folder / "out") +
                                                      ": another conversion is writing here"});
  ::close(held);
  // Released, the folder takes the run; the lock leaves no file behind.
  EXPECT_EQ(folder.Run({"src.mst", "out/x.txt", "/T"}).Status, 0);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed);
  const auto files = FilesIn(folder / "out");
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.count("Genesis.txt"), 1u);
}

// ---- A seal left from an earlier run ----------------------------------------------

TEST(RunSafety, ASealFromAnEarlierRunDoesNotOutliveAFailedRun) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  ::mkdir((dir / "out").c_str(), 0755);
  WriteFileBytes(dir / "out/seal.txt", "an earlier run's seal\r\n");
  ::mkdir((dir / "out/Genesis.txt").c_str(), 0755);  // the book file cannot be created
  TestWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "out/x.txt");
  window.SetFormatIndex(0);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Failed);
  EXPECT_FALSE(FileExists(dir / "out/seal.txt"));
  // A run that ends well writes its own.
  ::rmdir((dir / "out/Genesis.txt").c_str());
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed);
  EXPECT_NE(ReadFileBytes(dir / "out/seal.txt").find(" Generated from: "), std::string::npos);
}

// ---- Signals ---------------------------------------------------------------------

// One long book whose file is open while the signal comes.
std::string LongSource() {
  std::string text = "<H1>Run Test\n<H4>Draft notice.\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt>\n<SC1>\n";
  // Chapters of 200 verses, so that no verse or chapter number runs past its limit
  // and the run has nothing to warn of.
  const std::string verse = "<SV>In the beginning God created the heaven and the earth." + std::string(160, 'x') + "<CM>\n";
  for (int chapter = 2; text.size() < (40u << 20); ++chapter) {
    for (int v = 0; v < 200; ++v) text += verse;
    text += "<SC" + std::to_string(chapter) + ">\n";
  }
  return text;
}

TEST(RunSafety, SignalsCancelLikeCtrlCAndEndWithTheirStatus) {
  struct Case {
    const char* Name;
    std::vector<int> Signals;  // sent one after the other, 20 ms apart
    int Status;
  };
  const Case cases[] = {
      {"SIGTERM", {SIGTERM}, 143},
      {"SIGHUP", {SIGHUP}, 129},
      {"Ctrl-C twice", {SIGINT, SIGINT}, 130},
      {"SIGTERM, then Ctrl-C", {SIGTERM, SIGINT}, 143},
  };
  const std::string source = LongSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CliFolder folder;
    folder.Mkdir("out");
    folder.Write("src.mst", source);
    const pid_t child = folder.Start({"src.mst", "out/x.txt", "/T", "/D"});
    // The book file is created at the title's end, before the verses.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(folder / "out/Genesis.txt") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int signal : c.Signals) {
      ::kill(child, signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    CliResult run = folder.Wait(child);
    ASSERT_TRUE(run.Exited) << "ended by signal " << run.Signal;
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The open file was finished as at a normal end, though short of the whole book.
    const std::string book = ReadFileBytes(folder / "out/Genesis.txt");
    const std::string end = "\r\n" + std::string(72, '_') + "\r\n\r\nDraft notice.\r\n";
    ASSERT_GE(book.size(), end.size());
    EXPECT_EQ(book.substr(book.size() - end.size()), end);
    EXPECT_LT(book.size(), source.size() / 2) << "the signal came too late to cancel";
    EXPECT_NE(ReadFileBytes(folder / "out/seal.txt").find(" Generated from: src.mst"), std::string::npos);
  }
}

// The handler in this process: every signal cancels, the first one counts, and a
// second one while the cancel finishes does not end the process.
class RaisingWindow : public ConsoleWindow {
 public:
  void ProcessMessages() override {
    if (++tokens == 3) {
      for (int signal : Signals) ::raise(signal);
    }
    ConsoleWindow::ProcessMessages();
  }
  std::vector<int> Signals;
  int tokens = 0;
};

TEST(RunSafety, EverySignalCancelsAndTheFirstIsKept) {
  const std::vector<std::vector<int>> rows = {
      {SIGTERM}, {SIGHUP}, {SIGINT, SIGINT}, {SIGHUP, SIGTERM, SIGINT}};
  for (const std::vector<int>& signals : rows) {
    SCOPED_TRACE("first signal " + std::to_string(signals[0]));
    TempDir dir;
    WriteFileBytes(dir / "src.mst", "<H000>\nIn the beginning God created the heaven\n");
    RaisingWindow window;
    window.Signals = signals;
    window.SetSourceName(dir / "src.mst");
    window.SetDestName(dir / "x.mst");
    window.SetFormatIndex(3);
    InstallInterruptHandler();
    const ConversionOutcome outcome = DoConversion(window);
    const int first = InterruptSignal();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    EXPECT_EQ(outcome, ConversionOutcome::Cancelled);
    EXPECT_EQ(first, signals[0]);
    EXPECT_EQ(ReadFileBytes(dir / "x.mst"), Crlf({"<H000> In "}));
    EXPECT_TRUE(FileExists(dir / "seal.txt"));
  }
}

// ---- A source that changes while it is read ----------------------------------------

// Changes the source once: after a few tokens, or once the reader has closed it.
class ChangingWindow : public TestWindow {
 public:
  void ProcessMessages() override {
    TestWindow::ProcessMessages();
    const TReadMST* reader = Converter().Reader();
    if (Changed || reader == nullptr || (AfterClose ? reader->IsOpen : TokensSeen < 5)) return;
    Change();
    Changed = true;
  }
  bool AfterClose = false;
  bool Changed = false;
  std::function<void()> Change;
};

TEST(RunSafety, ASourceChangedWhileItIsReadFails) {
  struct Case {
    const char* Name;
    std::string Source;
    std::function<void(const std::string&)> Change;
    bool Fails;
  };
  auto grow = [](const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    std::fputs("<SV2>And the earth was without form.<CM>\n", file);
    std::fclose(file);
  };
  auto cut = [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 40), 0); };
  const std::string withEnd = std::string(kSource) + "<ZZ>\n";
  const Case cases[] = {
      {"unchanged", kSource, [](const std::string&) {}, false},
      {"grown", kSource, grow, true},
      {"truncated", kSource, cut, true},
      {"rewritten with the same size", kSource,
       [](const std::string& path) {
         // Past the clock tick of the file's creation, so that its change time moves.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         WriteFileBytes(path, kSource);
       },
       true},
      {"grown after <ZZ> ended the read", withEnd, grow, false},
  };
  for (const Case& c : cases) {
    for (int format : {0, 3}) {
      SCOPED_TRACE(std::string(c.Name) + ", format " + std::to_string(format));
      TempDir dir;
      const std::string source = dir / "src.mst";
      WriteFileBytes(source, c.Source);
      ::mkdir((dir / "out").c_str(), 0755);
      ChangingWindow window;
      window.SetSourceName(source);
      window.SetDestName(dir / "out/x.txt");
      window.SetFormatIndex(format);
      window.AfterClose = c.Source == withEnd;
      window.Change = [&] { c.Change(source); };
      const ConversionOutcome outcome = DoConversion(window);
      EXPECT_TRUE(window.Changed);
      if (c.Fails) {
        EXPECT_EQ(outcome, ConversionOutcome::Failed);
        EXPECT_EQ(window.Messages, std::vector<std::string>{"Error! " + source + ": changed while it was read"});
        EXPECT_FALSE(FileExists(dir / "out/seal.txt"));
      } else {
        EXPECT_NE(outcome, ConversionOutcome::Failed) << (window.Messages.empty() ? "" : window.Messages[0]);
        EXPECT_TRUE(FileExists(dir / "out/seal.txt"));
      }
    }
  }
}

// ---- The settings file -------------------------------------------------------------

TEST(RunSafety, SettingsThatCannotBeWrittenLeaveTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir / "mstcnvt.INI";
  const std::string old = "; the user's own notes\r\n[MSTCnvt]\r\nMSTFile=old.mst\r\n";
  WriteFileBytes(path, old);
  ::chmod(path.c_str(), 0640);
  // A file size limit stands for a full disk: any write past 64 bytes fails.
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    MemoryWindow window;
    window.SetDestName(std::string(200, 'd'));
    try {
      SaveSettings(path, window);
    } catch (const IoError& error) {
      ::_exit(error.FileName() == path && error.Reason() == "cannot write: File too large" ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error reported, 2: another error";
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(FilesIn(dir.Path()).size(), 1u) << "the new file is removed";

  // Written, it keeps the comment, the file's mode, and a link to it stays a link.
  ASSERT_EQ(::symlink("mstcnvt.INI", (dir / "link.INI").c_str()), 0);
  MemoryWindow window;
  SaveSettings(dir / "link.INI", window);
  struct stat info {};
  ASSERT_EQ(::lstat((dir / "link.INI").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(saved.rfind("; the user's own notes\r\n[MSTCnvt]\r\nMSTFile=zrv.mst\r\n", 0), 0u) << saved;
  EXPECT_EQ(FilesIn(dir.Path()).size(), 2u) << "the file and the link to it, nothing beside them";
}

// ---- Control bytes on the terminal -------------------------------------------------

TEST(RunSafety, ControlBytesAreShownAsHex) {
  EXPECT_EQ(ShowControlBytes("plain \x93text\x94 \xFF"), "plain \x93text\x94 \xFF");
  EXPECT_EQ(ShowControlBytes(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(ShowControlBytes("\x1b[31m\x07\t\r\n\x1f\x7f "), "\\x1B[31m\\x07\\x09\\x0D\\x0A\\x1F\\x7F ");
}

TEST(RunSafety, TheConsoleShowsNoControlBytesOfTheSource) {
  // A message that quotes the source.
  CliFolder folder;
  folder.Write("src.mst", "<H000>\n<SBGenesis><SC\x1b]0;owned\x07>x\n");
  CliResult run = folder.Run({"src.mst", "x.txt", "/T"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "src.mst:2:12: Non-numeric chapter: Genesis \\x1B]0;owned\\x07\n");

  // The progress line on a terminal, which shows the book name.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::string source = "<H000>\n<BO><SBGen\x1b[2Jesis\x07><TT>Genesis<Tt>\n<SC1>\n";
  for (int verse = 0; verse < 4000; ++verse) source += "<SV>In the beginning<CM>\n";
  folder.Write("long.mst", source);
  const pid_t child = folder.Start({"long.mst", "long.txt", "/T"}, terminal);
  ::close(terminal);
  std::string shown;
  char buffer[4096];
  for (ssize_t count; (count = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, count);
  ::close(master);
  run = folder.Wait(child);
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(shown.find("Gen\\x1B[2Jesis\\x07 [1] 1:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x07'), std::string::npos);
  EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace mst::test
