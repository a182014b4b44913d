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
      std::fputs(mst::ConsoleUsage().c_str(), stdout);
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
