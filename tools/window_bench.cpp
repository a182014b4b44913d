// Times the same conversion through the desktop window (shown, its timer running,
// events handled from the token loop) and through the console program's window,
// in one process, alternately; prints the best time of each and their ratio.
// Usage: window-bench SOURCE [FORMAT_INDEX] [RUNS]   (default 3 and 5)
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontends/ConsoleWindow.h"
#include "frontends/Driver.h"
#include "window/MainForm.h"

namespace {

template <class Window>
double TimeOne(Window& window) {
  const auto start = std::chrono::steady_clock::now();
  const mst::ConversionOutcome outcome = mst::DoConversion(window);
  const auto end = std::chrono::steady_clock::now();
  if (outcome != mst::ConversionOutcome::Completed) {
    std::fprintf(stderr, "the conversion did not complete\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window-bench SOURCE [FORMAT_INDEX] [RUNS]\n");
    return 2;
  }
  const std::string source = argv[1];
  const int format = argc > 2 ? std::atoi(argv[2]) : 3;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string dest = "/tmp/window-bench/out.txt";
  std::system("mkdir -p /tmp/window-bench");

  mst::TMSTConverterMainForm form("", {});
  form.show();
  QCoreApplication::processEvents();
  mst::ConsoleWindow console;
  for (mst::ConverterWindow* w : {static_cast<mst::ConverterWindow*>(&form),
                                  static_cast<mst::ConverterWindow*>(&console)}) {
    w->SetSourceName(source);
    w->SetDestName(dest);
    w->SetFormatIndex(format);
  }

  double bestWindow = 1e9, bestConsole = 1e9;
  for (int i = 0; i < runs; ++i) {
    bestConsole = std::min(bestConsole, TimeOne(console));
    bestWindow = std::min(bestWindow, TimeOne(form));
  }
  std::printf("format %d, best of %d: console %.3f s, window %.3f s, ratio %.3f\n", format, runs,
              bestConsole, bestWindow, bestWindow / bestConsole);
  return 0;
}
