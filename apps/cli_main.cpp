// mstcnvt-cli: the converter's window logic without a window.
#include <cstdio>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "check/Check.h"
#include "frontends/CommandLine.h"
#include "frontends/ConsoleWindow.h"
#include "frontends/Locations.h"
#include "frontends/Settings.h"

namespace {

const char kUsage[] =
    "Usage: mstcnvt-cli SOURCE DESTINATION [SWITCHES]\n"
    "       mstcnvt-cli publish SOURCE FOLDER [/A] [/D]\n"
    "       mstcnvt-cli quick [--jobs N]\n"
    "       mstcnvt-cli check SOURCE\n"
    "Converts a Marked Scripture Text source (.mst) into a destination format.\n"
    "Switches (letter case counts; only the letter after \"/\" is read):\n"
    "  /T plain text, one file per book   /Q daily posts (the default)\n"
    "  /R RTF                              /M Marked Scripture Text\n"
    "  /H HTML                             /O Online Bible source\n"
    "  /S BibleWorks source                /X TeX\n"
    "  /E EPUB e-book (the destination itself)\n"
    "  /U USFM, one file per book\n"
    "  /A include the Apocrypha            /D include the draft notice\n"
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
      std::puts("mstcnvt-cli " MSTCNVT_VERSION);
      return 0;
    }
  }

  mst::ConsoleWindow window;
  const mst::SettingsLocation settings = mst::FindSettings(mst::ExecutablePath(argv[0]));
  mst::LoadSettings(settings.Path, window);
  mst::InstallInterruptHandler();
  mst::StartupResult result = mst::HandleCommandLine(window, args);
  std::fputs(result.Report.c_str(), stdout);
  if (result.Action == mst::StartupAction::WaitForUser) {
    std::fputs("Nothing to convert: give a source, a destination and a format switch,\n"
               "or \"publish\", a source and a folder.\n"
               "Run \"mstcnvt-cli --help\" for the options.\n",
               stderr);
  }

  // The settings are a convenience: a file that cannot be written is reported,
  // but does not turn a conversion into a failure.
  try {
    mst::PrepareSettingsFolder(settings);
    mst::SaveSettings(settings.Path, window);
  } catch (const mst::IoError& error) {
    std::fprintf(stderr, "Cannot save the settings: %s\n", mst::ShowControlBytes(error.what()).c_str());
  }
  return mst::ExitStatusOf(result, mst::InterruptSignal());
}
