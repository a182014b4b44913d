#pragma once

#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"
#include "frontends/Driver.h"
#include "source/FormatList.h"

namespace mst {

// What the command line asked for, after the settings were loaded.
enum class StartupAction {
  WaitForUser,  // no arguments, or too few: the window waits
  Converted,    // one conversion ran; the window closes
  BatchRan,     // "quick": the batch mode ran; the window closes
  Published,    // "publish": the edition was published; the window closes
  Refused,      // a bad argument (a message said which): nothing ran; the window closes
};

struct StartupResult {
  StartupAction Action = StartupAction::WaitForUser;
  bool AnyFailed = false;  // a conversion failed or its source did not open
  bool Cancelled = false;
  std::string Report;  // "publish": the table of the formats, for standard output
};

// The format of a conversion whose command line has no format switch.
inline constexpr Format kCommandLineFormat = Format::DailyPosts;

// Handles the program's arguments (without the program name) as the window does
// when it first becomes active: "quick", "publish SOURCE FOLDER [/A] [/D]", or a
// source, a destination and switches.
StartupResult HandleCommandLine(ConverterWindow& window, const std::vector<std::string>& args);

// The programs' exit status for a command-line run: 1 when a conversion failed,
// 128 + the signal's number when one was cancelled (130 for Cancel or Ctrl-C),
// 2 when there was nothing to convert or an argument was refused, else 0. `signal` is the signal that
// cancelled the run, 0 for none.
int ExitStatusOf(const StartupResult& result, int signal = 0);

// The console program's --help: its commands, its switches (a format's from
// the format list), its settings and its exit status.
std::string ConsoleUsage();

}  // namespace mst
