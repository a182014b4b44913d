#pragma once

#include <cstddef>
#include <string>

#include "source/Findings.h"

namespace mst {

// A place in a source file: the line (from 1) and the byte column (from 1) of
// the token that a message is about. Line 0: no place.
struct SourcePlace {
  std::string File;
  std::size_t Line = 0;
  std::size_t Column = 0;
  bool Known() const { return Line != 0; }
};

// Where the reader and the writers send the messages that the desktop program
// shows in a modal message box (bad chapter or verse marks and the like).
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // A warning about the source at a place (text that looks like UTF-8, a
  // character that code page 1252 lacks, a finding of the check during a
  // conversion). Warnings never stop anything; by default they are dropped.
  virtual void ShowWarning(const SourcePlace& place, const std::string& text) {
    static_cast<void>(place);
    static_cast<void>(text);
  }
  // A warning that is a finding of the list (source/Findings.h): by default a warning as above.
  virtual void ShowFinding(const SourcePlace& place, FindingId id, const std::string& text) {
    static_cast<void>(id);
    ShowWarning(place, text);
  }
};

}  // namespace mst
