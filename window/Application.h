#pragma once

#include <QIcon>
#include <string>

class QApplication;

namespace mst {

// The name under which the running program is listed (task bar, window class);
// the main window's caption is "MST Converter".
extern const char kApplicationTitle[];

// Sets the application title, the desktop entry name and the icon.
void ConfigureApplication(QApplication& app);

QIcon ApplicationIcon();

}  // namespace mst
