// mstcnvt: the converter's desktop window.
#include <QApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "frontends/ConsoleWindow.h"
#include "frontends/Locations.h"
#include "window/Application.h"
#include "window/MainForm.h"
#include "window/Screenshot.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes its own options (-platform, ...) out of argv
  mst::ConfigureApplication(app);
  std::vector<std::string> args(argv + 1, argv + argc);

  // Hidden: "--screenshot FILE.png [--size WxH]" saves a picture of the window with the
  // default settings, at its default size or the one given.
  auto screenshot = std::find(args.begin(), args.end(), "--screenshot");
  if (screenshot != args.end() && screenshot + 1 != args.end()) {
    auto size = std::find(args.begin(), args.end(), "--size");
    mst::TMSTConverterMainForm form("", {});
    return mst::SaveScreenshot(form, *(screenshot + 1), size != args.end() && size + 1 != args.end() ? *(size + 1) : "")
               ? 0
               : 1;
  }

  mst::TMSTConverterMainForm form(mst::FindSettings(mst::ExecutablePath(argv[0])), args);
  // Ctrl-C, SIGTERM and SIGHUP cancel as Cancel does, then close the window.
  mst::InstallInterruptHandler();
  form.show();
  const int status = app.exec();
  return status != 0 ? status : form.ExitStatus();
}
