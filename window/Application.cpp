#include "window/Application.h"

#include <QApplication>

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

}  // namespace mst
