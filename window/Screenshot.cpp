#include "window/Screenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include "window/MainForm.h"

namespace mst {

bool SaveScreenshot(TMSTConverterMainForm& form, const std::string& path) {
  form.show();
  QElapsedTimer clock;
  clock.start();
  // The first activation loads the settings; a few more rounds let it paint.
  while ((!form.StartupHandled() || clock.elapsed() < 300) && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return form.grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace mst
