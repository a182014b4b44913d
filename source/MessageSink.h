#pragma once

#include <string>

namespace mst {

// Where the reader and the writers send the messages that the desktop program
// shows in a modal message box (bad chapter or verse marks and the like).
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace mst
