#pragma once

#include <string>

#include "base/TextFile.h"

namespace mst {

// Writes the fixed beginning of an RTF book document to a freshly created file:
// header, font, colour and style tables, list tables, document information,
// page and section settings, and the centred heading with the book's title.
// The document information's title is the edition's name (the source's
// Header1). The document group stays open; the body and its closing follow.
// Ends with a line end.
void WriteRtfPrologue(TextFile& file, const std::string& title, const std::string& documentTitle);

// The same for the books of one edition: the tables before the heading are
// made once and written again for every book with the same document title.
class RtfPrologue {
 public:
  void Write(TextFile& file, const std::string& title, const std::string& documentTitle);

 private:
  bool made_ = false;
  std::string documentTitle_;
  std::string tables_;
};

}  // namespace mst
