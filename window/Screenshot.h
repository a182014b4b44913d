#pragma once

#include <string>

namespace mst {

class TMSTConverterMainForm;

// Shows the window, lets it finish its start (settings, command line), and
// saves a picture of it as PNG. The window is not closed, so no settings are saved.
bool SaveScreenshot(TMSTConverterMainForm& form, const std::string& path);

}  // namespace mst
