#pragma once

#include <string>

namespace mst {

class TReadMST;

// The status captions that the window's timer shows from the reader.
struct StatusCaptions {
  std::string VerseLabel;  // "Genesis [1] 1:1"
  std::string WdLabel;     // "Title: Genesis (Genesis)"
  std::string Label5, Label6, Label7, Label8, Label9, Label10, Label11;
};

StatusCaptions ComposeStatus(const TReadMST& reader);
std::string VerseCaption(const TReadMST& reader);

}  // namespace mst
