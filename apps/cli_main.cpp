// mstcnvt-cli: the converter's window logic without a window.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/Check.h"
#include "conversion/CommandLine.h"
#include "conversion/ConsoleWindow.h"
#include "conversion/Errors.h"
#include "conversion/Settings.h"

namespace {

const char kUsage[] =
    "Usage: mstcnvt-cli SOURCE DESTINATION [SWITCHES]\n"
    "       mstcnvt-cli quick [--jobs N]\n"
    "       mstcnvt-cli check SOURCE\n"
    "Converts a Marked Scripture Text source (.mst) into a destination format.\n"
    "Switches (letter case counts; only the letter after \"/\" is read):\n"
    "  /T plain text, one file per book   /Q daily posts (the default)\n"
    "  /R RTF                              /M Marked Scripture Text\n"
    "  /H HTML                             /O Online Bible source\n"
    "  /S BibleWorks source                /X TeX\n"
    "  /A include the Apocrypha            /D include the draft notice\n"
    "The destination's folder receives the files and must exist; \"seal.txt\" is written there.\n"
    "\"quick\" converts zrv.mst and qpt.mst of the working folder into zrv\\... and qpt\\...;\n"
    "  with --jobs N up to N of its twelve steps run side by side.\n"
    "\"check\" reads SOURCE and lists its markup mistakes as FILE:LINE:COL: error|warning: TEXT;\n"
    "  it converts and writes nothing (exit status 0 no error, 1 errors, 2 unreadable).\n"
    "  A source named \"check\" is given as ./check.\n"
    "Settings are kept in the program's path with \".INI\".\n"
    "Exit status: 0 done, 1 a conversion failed, 2 nothing to convert,\n"
    "130, 143, 129 cancelled by Ctrl-C, SIGTERM, SIGHUP (the open file is finished first).\n";

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  return argv0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The check reads the source and nothing else: no settings are loaded or saved.
  if (!args.empty() && args[0] == "check") {
    if (args.size() != 2) {
      std::fputs("Usage: mstcnvt-cli check SOURCE\n", stderr);
      return 2;
    }
    return mst::RunCheckCommand(args[1], stdout, stderr);
  }
  for (const std::string& arg : args) {
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("mstcnvt-cli 1.0.0");
      return 0;
    }
  }

  mst::ConsoleWindow window;
  const std::string settingsPath = mst::SettingsPathFor(ExecutablePath(argv[0]));
  mst::LoadSettings(settingsPath, window);
  mst::InstallInterruptHandler();
  mst::StartupResult result = mst::HandleCommandLine(window, args);
  if (result.Action == mst::StartupAction::WaitForUser) {
    std::fputs("Nothing to convert: give a source, a destination and a format switch.\n"
               "Run \"mstcnvt-cli --help\" for the options.\n",
               stderr);
  }

  // The settings are a convenience: a folder where they cannot be written (an
  // installed program) is reported, but does not turn a conversion into a failure.
  try {
    mst::SaveSettings(settingsPath, window);
  } catch (const mst::IoError& error) {
    std::fprintf(stderr, "Cannot save the settings: %s\n", mst::ShowControlBytes(error.what()).c_str());
  }
  if (result.AnyFailed) return 1;
  // A signal ends the program with 128 + its number, as if it had ended it, but
  // only once the cancelled conversion has finished its files.
  const int signal = mst::InterruptSignal();
  if (result.Cancelled || signal != 0) return 128 + (signal != 0 ? signal : SIGINT);
  if (result.Action == mst::StartupAction::WaitForUser) return 2;
  return 0;
}
