#include "window/Screenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStringList>

#include "window/MainForm.h"

namespace mst {

bool SaveScreenshot(TMSTConverterMainForm& form, const std::string& path, const std::string& size) {
  if (!size.empty()) {
    const QStringList sides = QString::fromStdString(size).split('x');
    if (sides.size() != 2) return false;
    form.resize(sides[0].toInt(), sides[1].toInt());
  }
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
