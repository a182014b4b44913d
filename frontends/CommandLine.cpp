#include "frontends/CommandLine.h"

#include <algorithm>
#include <csignal>

#include "frontends/Batch.h"
#include "frontends/Locations.h"
#include "frontends/Publish.h"
#include "source/FormatList.h"

namespace mst {

namespace {

// A switch begins with "/". On this platform absolute paths do too, so an
// argument with a further "/" or "\\" is a path: switches never hold one.
bool IsSwitch(const std::string& arg) {
  return !arg.empty() && arg[0] == '/' && arg.find_first_of("/\\", 1) == std::string::npos;
}

// "publish SOURCE FOLDER [/A] [/D]"; without a source and a folder nothing runs.
StartupResult Publish(ConverterWindow& window, const std::vector<std::string>& args) {
  StartupResult result;
  bool apocrypha = false;
  bool draft = false;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!IsSwitch(arg)) {
      positional.push_back(arg);
    } else if (arg.size() > 1 && arg[1] == 'A') {
      apocrypha = true;
    } else if (arg.size() > 1 && arg[1] == 'D') {
      draft = true;
    } else {
      window.ShowMessage("Unrecognized command line option: " + arg);
    }
  }
  if (positional.size() < 2) return result;
  window.Converter().SetKeepGoing();
  const PublishResult published = PublishEdition(window, positional[0], positional[1], apocrypha, draft,
                                                 KitFolder(ExecutablePath("")));
  result.Action = StartupAction::Published;
  result.AnyFailed = published.AnyFailed;
  result.Cancelled = published.Cancelled;
  result.Report = PublishTable(published);
  return result;
}

// "quick --jobs N" (or "--jobs=N"): how many batch steps may run side by side.
// Other arguments after "quick" are ignored, as they always were. A count that
// is not a whole number from 1 up is reported and gives 0: nothing is converted.
int BatchJobs(ConverterWindow& window, const std::vector<std::string>& args) {
  int jobs = 1;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--jobs") {
      if (i + 1 < args.size()) value = args[++i];
    } else if (args[i].rfind("--jobs=", 0) == 0) {
      value = args[i].substr(7);
    } else {
      continue;
    }
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
      jobs = 0;
    } else {
      // More jobs than steps run as many as there are steps.
      long long number = 0;
      for (char digit : value) number = std::min(number * 10 + (digit - '0'), 1000000LL);
      jobs = static_cast<int>(number);
    }
    if (jobs < 1) {
      window.ShowMessage("Error! --jobs needs a whole number from 1 up, not \"" + value + "\"");
      return 0;
    }
  }
  return jobs;
}

}  // namespace

StartupResult HandleCommandLine(ConverterWindow& window, const std::vector<std::string>& args) {
  StartupResult result;
  if (args.empty()) return result;
  if (args[0] == "quick") {
    const int jobs = BatchJobs(window, args);
    if (jobs < 1) {
      result.Action = StartupAction::Refused;
      return result;
    }
    window.Converter().SetKeepGoing();
    BatchResult batch = QuickConversion(window, jobs);
    result.Action = StartupAction::BatchRan;
    result.AnyFailed = batch.AnyFailed;
    result.Cancelled = batch.Cancelled;
    return result;
  }
  if (args[0] == "publish") return Publish(window, args);
  if (args.size() < 3) return result;

  int format = IndexOf(kCommandLineFormat);
  bool apocrypha = false;
  bool draft = false;
  std::vector<std::string> positional;
  for (const std::string& arg : args) {
    if (IsSwitch(arg)) {
      const char option = arg.size() > 1 ? arg[1] : 0;
      if (option == 'A') {
        apocrypha = true;
      } else if (option == 'D') {
        draft = true;
      } else if (FormatOfSwitch(option) >= 0) {
        format = FormatOfSwitch(option);
      } else {
        window.ShowMessage("Unrecognized command line option: " + arg);
      }
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) return result;

  window.SetFormatIndex(format);
  window.SetSourceName(positional[0]);
  window.SetDestName(positional[1]);
  window.SetZRVDraft(draft);
  window.SetApocrypha(apocrypha);
  ConversionOutcome outcome = DoConversion(window);
  result.Action = StartupAction::Converted;
  result.AnyFailed = outcome == ConversionOutcome::Failed ||
                     outcome == ConversionOutcome::SourceNotOpened;
  result.Cancelled = outcome == ConversionOutcome::Cancelled;
  return result;
}

namespace {

// Switches two a line, the second at a fixed column; one whose text leaves no
// room for a second stands alone.
void AppendSwitchLines(std::string& usage, const std::vector<std::string>& switches) {
  constexpr std::size_t kSecondColumn = 36;  // after the line's indent of two blanks
  constexpr std::size_t kLeastGap = 3;
  for (std::size_t i = 0; i < switches.size(); ++i) {
    usage += "  ";
    usage += switches[i];
    if (i + 1 < switches.size() && switches[i].size() + kLeastGap <= kSecondColumn) {
      usage.append(kSecondColumn - switches[i].size(), ' ');
      usage += switches[++i];
    }
    usage += '\n';
  }
}

}  // namespace

std::string ConsoleUsage() {
  std::string usage =
      "Usage: mstcnvt-cli SOURCE DESTINATION [SWITCHES]\n"
      "       mstcnvt-cli publish SOURCE FOLDER [/A] [/D]\n"
      "       mstcnvt-cli quick [--jobs N]\n"
      "       mstcnvt-cli check SOURCE\n"
      "Converts a Marked Scripture Text source (.mst) into a destination format.\n"
      "Switches (letter case counts; only the letter after \"/\" is read):\n";
  std::vector<std::string> formats;
  for (const FormatInfo& format : kFormats) {
    formats.push_back(std::string("/") + format.Switch + " " + format.Help +
                      (format.Index == IndexOf(kCommandLineFormat) ? " (the default)" : ""));
  }
  AppendSwitchLines(usage, formats);
  AppendSwitchLines(usage, {"/A include the Apocrypha", "/D include the draft notice"});
  usage +=
      "The destination's folder receives the files and must exist; \"seal.txt\" is written there.\n"
      "\"publish\" creates FOLDER with a subfolder per format (txt, queue, rtf, mst, htm, olb,\n"
      "bw, tex, ...), replaces what the last publish wrote there, converts SOURCE into every\n"
      "format, adds the site kit and the TeX macros, and prints a table of the outcomes.\n"
      "\"quick\" converts zrv.mst and qpt.mst of the working folder into zrv\\... and qpt\\...;\n"
      "  with --jobs N up to N of its twelve steps run side by side.\n"
      "\"check\" reads SOURCE and lists its markup mistakes as FILE:LINE:COL: error|warning: TEXT;\n"
      "  it converts and writes nothing (exit status 0 no error, 1 errors, 2 unreadable).\n"
      "  A source named \"check\" is given as ./check.\n"
      "Settings are kept in the program's path with \".INI\".\n"
      "  An installed program keeps them in $XDG_CONFIG_HOME/mstcnvt/mstcnvt-cli.INI;\n"
      "  the environment variable MSTCNVT_SETTINGS names another file.\n"
      "Exit status: 0 done, 1 a conversion failed, 2 nothing to convert (or a bad --jobs),\n"
      "130, 143, 129 cancelled by Ctrl-C, SIGTERM, SIGHUP (the open file is finished first).\n";
  return usage;
}

int ExitStatusOf(const StartupResult& result, int signal) {
  if (result.AnyFailed) return 1;
  // A signal ends the program with 128 + its number, as if it had ended it, but
  // only once the cancelled conversion has finished its files.
  if (signal != 0) return 128 + signal;
  if (result.Cancelled) return 128 + SIGINT;
  if (result.Action == StartupAction::WaitForUser || result.Action == StartupAction::Refused) return 2;
  return 0;
}

}  // namespace mst
