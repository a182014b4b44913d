#include "conversion/StatusText.h"

#include "source/ReadMST.h"

namespace mst {

std::string VerseCaption(const TReadMST& reader) {
  return reader.BookName + " [" + std::to_string(reader.BookNumber) + "] " + reader.ChapterStr +
         ":" + reader.VerseStr;
}

StatusCaptions ComposeStatus(const TReadMST& reader) {
  StatusCaptions captions;
  captions.VerseLabel = VerseCaption(reader);
  captions.WdLabel = "Title: " + reader.Title + " (" + reader.ShortTitle + ")";
  captions.Label5 = "Translation: " + reader.Header1 + " (" + reader.Header2 + ")";
  captions.Label6 = reader.Header3;
  captions.Label7 = reader.HeaderJoined;
  captions.Label8 = reader.HeaderT;
  captions.Label9 = reader.HeaderP;
  captions.Label10 = reader.HeaderC;
  captions.Label11 = reader.HeaderE;
  return captions;
}

}  // namespace mst
