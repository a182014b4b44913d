#pragma once

#include <QString>
#include <string>

namespace mst {

// Text of the source (code page 1252) as the window shows it.
QString FromCp1252(const std::string& text);

// A message may carry source text (code page 1252) or a file name (UTF-8 on
// this platform): text that is valid UTF-8 is read as UTF-8, anything else as 1252.
QString FromMessageBytes(const std::string& text);

// File names typed into the edits, in the platform's encoding, and back.
std::string FileNameBytes(const QString& text);
QString FileNameText(const std::string& bytes);

}  // namespace mst
