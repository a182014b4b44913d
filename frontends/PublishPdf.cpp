// The printed edition of a publish: the TeX edition typeset by plain TeX and
// dvipdfmx in a temporary folder, the PDF (and, when TeX complained, its log)
// copied out.
#include "frontends/PublishPdf.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "base/Cp1252.h"
#include "base/Errors.h"
#include "base/TextFile.h"
#include "base/Trim.h"
#include "conversion/Conversion.h"
#include "conversion/ConverterWindow.h"
#include "frontends/FolderFiles.h"
#include "source/ReadMST.h"

extern char** environ;

namespace mst {

namespace {

constexpr const char kNotInstalled[] = "not run: plain TeX is not installed (Debian package texlive-binaries)";
// The job's name in the temporary folder: mstpdf.tex inputs the kit's
// bible.tex and gives mstpdf.log, mstpdf.dvi and mstpdf.pdf. No book is so named.
constexpr const char kJobName[] = "mstpdf";
// How often a wait for TeX looks at the window's messages and the cancel flag.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

std::string Reason(int error) { return std::strerror(error); }

// A temporary folder of this job's own (mode 0700), removed with all in it.
class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { Remove(); }

  // Creates it in TMPDIR (else /tmp); throws IoError on failure.
  void Create() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    pattern += "/mstcnvt-pdf-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) throw IoError(pattern, "cannot create: " + Reason(errno));
    path_ = name.data();
  }
  // Removes it; the reason it could not, or empty.
  std::string Remove() {
    if (path_.empty()) return std::string();
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    path_.clear();
    return error ? error.message() : std::string();
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void CopyFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw IoError(to, "cannot copy from " + from + ": " + error.message());
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the job copied into the edition, written as every output file is:
// a link there is replaced, never written through.
void CopyOut(const std::string& from, const std::string& to, const OutputRules& rules) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw IoError(from, std::string("cannot read: ") + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  TextFile file;
  file.FollowRules(rules);
  file.Create(to);
  file.Write(text.str());
  file.Close();
}

// The environment of tex and dvipdfmx: the program's own, but that every file
// they may write (the DVI, PDF and log, font caches, generated fonts) stays in
// the job's folder, TeX opens no file for writing elsewhere and reads no file
// by an absolute or parent path, runs no shell command, and dates its output by
// the source (so that an unchanged source gives the same PDF).
std::vector<std::string> ChildEnvironment(const std::string& folder, std::time_t sourceDate) {
  std::vector<std::pair<std::string, std::string>> set = {
      {"TEXMFVAR", folder + "/texmf-var"},
      {"TEXMFCONFIG", folder + "/texmf-config"},
      {"VARTEXFONTS", folder + "/texmf-var/fonts"},
      {"TEXMFOUTPUT", folder},
      {"TMPDIR", folder},  // dvipdfmx's scratch files
      {"TEXINPUTS", ".:"},  // the job's folder, then TeX's own trees
      {"openout_any", "p"},
      {"openin_any", "p"},
      {"shell_escape", "f"},
  };
  if (sourceDate > 0) {
    set.emplace_back("SOURCE_DATE_EPOCH", std::to_string(static_cast<long long>(sourceDate)));
    set.emplace_back("FORCE_SOURCE_DATE", "1");
  }
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = name == "SOURCE_DATE_EPOCH" || name == "FORCE_SOURCE_DATE";
    for (const auto& pair : set) replaced = replaced || name == pair.first;
    if (!replaced) environment.emplace_back(text);
  }
  for (const auto& pair : set) environment.push_back(pair.first + "=" + pair.second);
  return environment;
}

struct ChildRun {
  enum class Kind { Exited, Cancelled, NotStarted } Result = Kind::NotStarted;
  int Status = 0;      // the exit status; 128 + the signal that ended it
  std::string Reason;  // why it did not start
};

// Runs program with args (no shell) in folder, its standard input empty and
// its output and errors in the file output, in a process group of its own, and
// waits for it while the window processes its messages. A cancel ends the group.
ChildRun RunChild(ConverterWindow& window, const std::string& program, const std::vector<std::string>& args,
                  const std::string& folder, const std::string& output, const std::vector<std::string>& environment) {
  ChildRun run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // The handlers and the blocked signals of this program are not the child's.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    run.Reason = Reason(started);
    return run;
  }

  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      run.Reason = "cannot wait: " + Reason(errno);
      ::kill(-pid, SIGTERM);
      return run;
    }
    window.ProcessMessages();
    if (!window.Converter().KeepGoing()) {
      ::kill(-pid, SIGTERM);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      run.Result = ChildRun::Kind::Cancelled;
      return run;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  run.Result = ChildRun::Kind::Exited;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// What dvipdfmx said last about its failure: its first fatal line, else its
// last line.
std::string DvipdfmxFailure(const std::string& output, int status) {
  std::istringstream lines(output);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(":fatal:") != std::string::npos) return line;
    if (!line.empty()) last = line;
  }
  return last.empty() ? "dvipdfmx ended with status " + std::to_string(status) : last;
}

void AppendUtf16Hex(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "<FEFF";
  for (char c : Trim(text)) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t cp = byte < 0x20 ? U' ' : Cp1252CodePoint(byte);
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
  }
  out += '>';
}

}  // namespace

std::string FindProgram(const std::string& program, const char* path) {
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;  // the current folder is no place to take a program from
    const std::string file = folder + "/" + program;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return std::string();
}

TexLogFindings ReadTexLog(std::string_view log) {
  TexLogFindings findings;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.rfind("! ", 0) == 0) {
      if (findings.FirstError.empty()) findings.FirstError = std::string(line);
    } else if (line.rfind("Overfull \\hbox (", 0) == 0 || line.rfind("Overfull \\vbox (", 0) == 0) {
      const std::string amount(line.substr(16, 24));
      const double points = std::strtod(amount.c_str(), nullptr);
      if (points > findings.WidestOverfull) findings.WidestOverfull = points;
    } else if (line.rfind("Missing character: ", 0) == 0) {
      ++findings.MissingCharacters;
    } else if (line.rfind("Output written on ", 0) == 0) {
      const std::size_t open = line.rfind(" (");
      if (open != std::string_view::npos) findings.Pages = std::atoi(std::string(line.substr(open + 2)).c_str());
    }
  }
  return findings;
}

std::string PdfDocInfoSpecial(const std::string& title, const std::string& subject) {
  std::string special = "\\special{pdf:docinfo <<";
  if (!Trim(title).empty()) {
    special += "/Title";
    AppendUtf16Hex(special, title);
  }
  if (!Trim(subject).empty()) {
    special += "/Subject";
    AppendUtf16Hex(special, subject);
  }
  special += "/Creator(MST Converter)>>}";
  return special;
}

namespace {

PdfOutcome Failed(ConverterWindow& window, const std::string& text, const std::string& message) {
  window.ShowMessage("Error! " + message);
  return PdfOutcome{PdfOutcome::Kind::Failed, "failed: " + text};
}

void MakeParentFolder(const std::string& file) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) throw IoError(parent.string(), "cannot create the folder: " + error.message());
}

// The document information of a PDF, from its source's header.
struct DocumentInfo {
  std::string Title, Subject;
  std::time_t Date = 0;
};

// Reads the header again, quietly: its messages came with the conversions.
DocumentInfo ReadDocumentInfo(const std::string& source) {
  struct Quiet : MessageSink {
    void ShowMessage(const std::string&) override {}
  } quiet;
  DocumentInfo info;
  TReadMST reader(quiet);
  if (reader.OpenSource(source)) {
    info.Title = reader.Header1;
    info.Subject = reader.Header3;
    info.Date = reader.SourceDate;
    reader.CloseSource();
  }
  return info;
}

// The job in its folder work: the edition copied in, tex, then dvipdfmx, then
// the PDF and the log copied out.
PdfOutcome TypesetIn(ConverterWindow& window, const PdfJob& job, const std::string& work, const std::string& tex,
                     const std::string& dvipdfmx) {
  const std::string name = kJobName;
  for (const auto& entry : ListFolderFiles(job.TexFolder)) {
    const std::string& file = entry.first;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".tex") == 0) {
      CopyFile(job.TexFolder + "/" + file, work + "/" + file);
    }
  }
  TextFile main;
  main.Create(work + "/" + name + ".tex");
  main.WriteLine("% The printed edition: its document information, then the kit's main file.");
  const DocumentInfo info = ReadDocumentInfo(job.Source);
  main.WriteLine(PdfDocInfoSpecial(info.Title, info.Subject));
  main.WriteLine("\\input bible");
  main.Close();

  const std::vector<std::string> environment = ChildEnvironment(work, info.Date);
  const ChildRun typeset =
      RunChild(window, tex, {"-interaction=nonstopmode", "-no-shell-escape", "-halt-on-error", name + ".tex"}, work,
               work + "/tex.out", environment);
  if (typeset.Result == ChildRun::Kind::Cancelled) return PdfOutcome{PdfOutcome::Kind::Cancelled, "cancelled"};
  if (typeset.Result == ChildRun::Kind::NotStarted) {
    return Failed(window, "tex cannot run: " + typeset.Reason, tex + ": cannot run: " + typeset.Reason);
  }
  const std::string logFile = job.PdfFile.substr(0, job.PdfFile.rfind('.')) + ".log";
  const std::string log = ReadWholeFile(work + "/" + name + ".log");
  const TexLogFindings findings = ReadTexLog(log);
  const bool texFailed = !findings.FirstError.empty() || typeset.Status != 0;
  const bool keepLog = texFailed || findings.WidestOverfull > 1.0 || findings.MissingCharacters > 0;
  if (keepLog && !log.empty()) {
    MakeParentFolder(logFile);
    CopyOut(work + "/" + name + ".log", logFile, job.Rules);
  }
  if (texFailed) {
    const std::string error = !findings.FirstError.empty() ? findings.FirstError
                                                           : "tex ended with status " + std::to_string(typeset.Status);
    return Failed(window, error, logFile + ": TeX: " + error);
  }

  const ChildRun convert =
      RunChild(window, dvipdfmx, {"-o", name + ".pdf", name + ".dvi"}, work, work + "/dvipdfmx.out", environment);
  if (convert.Result == ChildRun::Kind::Cancelled) return PdfOutcome{PdfOutcome::Kind::Cancelled, "cancelled"};
  if (convert.Result == ChildRun::Kind::NotStarted) {
    return Failed(window, "dvipdfmx cannot run: " + convert.Reason, dvipdfmx + ": cannot run: " + convert.Reason);
  }
  if (convert.Status != 0) {
    const std::string error = DvipdfmxFailure(ReadWholeFile(work + "/dvipdfmx.out"), convert.Status);
    return Failed(window, error, job.PdfFile + ": " + error);
  }
  MakeParentFolder(job.PdfFile);
  CopyOut(work + "/" + name + ".pdf", job.PdfFile, job.Rules);
  if (findings.WidestOverfull > 1.0) {
    char widest[32];
    std::snprintf(widest, sizeof widest, "%.1f", findings.WidestOverfull);
    window.ShowMessage(logFile + ": TeX set a line or a page too wide or too high, by up to " + widest + " pt");
  }
  if (findings.MissingCharacters > 0) {
    window.ShowMessage(logFile + ": the fonts lack " + std::to_string(findings.MissingCharacters) +
                       " characters of the text (\"Missing character\" in the log)");
  }
  return PdfOutcome{PdfOutcome::Kind::Done,
                    "done, " + std::to_string(findings.Pages) + (findings.Pages == 1 ? " page" : " pages")};
}

}  // namespace

PdfOutcome TypesetPdf(ConverterWindow& window, const PdfJob& job) {
  const char* path = std::getenv("PATH");
  const std::string tex = FindProgram("tex", path), dvipdfmx = FindProgram("dvipdfmx", path);
  if (tex.empty() || dvipdfmx.empty()) return PdfOutcome{PdfOutcome::Kind::NotRun, kNotInstalled};
  // The window takes its messages while TeX runs: Convert stays off meanwhile.
  window.SetConvertEnabled(false);
  window.SetStatusText("Typesetting the PDF");
  PdfOutcome outcome;
  TempFolder folder;
  try {
    folder.Create();
    outcome = TypesetIn(window, job, folder.Path(), tex, dvipdfmx);
  } catch (const std::exception& error) {
    outcome = Failed(window, error.what(), error.what());
  }
  const std::string work = folder.Path();
  const std::string reason = folder.Remove();
  if (!reason.empty()) window.ShowMessage("Error! " + work + ": cannot remove: " + reason);
  window.SetStatusText("");
  window.SetConvertEnabled(true);
  return outcome;
}

}  // namespace mst
