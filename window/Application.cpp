#include "window/Application.h"

#include <QApplication>
#include <QThreadPool>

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
  // The first paint draws through Qt's thread pool; its idle threads would
  // otherwise live on through the conversion, and every write call of a
  // process with several threads costs the kernel more (TeX makes nearly two
  // million). Idle pool threads end at once instead.
  QThreadPool::globalInstance()->setExpiryTimeout(0);
}

QIcon ApplicationIcon() {
  static const bool registered = (RegisterWindowResources(), true);
  static_cast<void>(registered);
  return QIcon(":/icons/mstcnvt.png");
}

}  // namespace mst
