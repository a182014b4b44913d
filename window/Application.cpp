#include "window/Application.h"

#include <unistd.h>

#include <QApplication>
#include <climits>

// The icon lives in a resource of this static library, which the linker only
// keeps when it is registered by name.
static void RegisterWindowResources() { Q_INIT_RESOURCE(window); }

namespace mst {

const char kApplicationTitle[] = "MST Converter";

void ConfigureApplication(QApplication& app) {
  // The application name, not the display name: a display name would be
  // appended to every window caption on some platforms.
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setDesktopFileName("mstcnvt");
  app.setWindowIcon(ApplicationIcon());
}

QIcon ApplicationIcon() {
  static const bool registered = (RegisterWindowResources(), true);
  static_cast<void>(registered);
  return QIcon(":/icons/mstcnvt.png");
}

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  return argv0;
}

}  // namespace mst
