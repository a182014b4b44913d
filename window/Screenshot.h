#pragma once

#include <string>

namespace mst {

class TMSTConverterMainForm;

// Shows the window, lets it finish its start (settings, command line), and
// saves a picture of it as PNG. The window is not closed, so no settings are saved.
// size: "WIDTHxHEIGHT" to resize the window first (its minimum size holds), or empty.
bool SaveScreenshot(TMSTConverterMainForm& form, const std::string& path, const std::string& size = "");

}  // namespace mst
