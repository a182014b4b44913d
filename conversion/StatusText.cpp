/*
 * Builds display text from the reader's current fields and from a conversion's result, without
 * changing either. ComposeStatus takes its verse label from VerseCaption and fills the other
 * captions straight from the reader; OutcomeLine works from its arguments alone.
 */
#include "conversion/StatusText.h"

#include <cmath>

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

namespace mst {

std::string OutcomeLine(ConversionOutcome outcome, std::size_t files, const std::string& folder,
                        double seconds, const std::string& message) {
  switch (outcome) {
    case ConversionOutcome::Cancelled:
      return "Cancelled";
    case ConversionOutcome::Failed:
    // Both failures read alike; the outcome itself does not say which one it was.
    case ConversionOutcome::SourceNotOpened: {
      const std::string prefix = "Error! ";
      // The message's own prefix is dropped so that the line does not announce the failure twice:
      // "Error! disk full" becomes "Failed: disk full". A message with nothing after the prefix
      // gives plain "Failed".
      const std::string reason = message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
      return reason.empty() ? "Failed" : "Failed: " + reason;
    }
    case ConversionOutcome::Completed:
      break;
  }
  // Tenths by hand: the window's locale must not turn the point into a comma.
  const long long tenths = std::llround(seconds * 10);
  // Rounding comes before the split, so a carry reaches the whole seconds: 0.96 gives 10 tenths
  // and reads "1.0".
  const std::string time = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  return "Done: " + std::to_string(files) + (files == 1 ? " file in " : " files in ") +
         (folder.empty() ? std::string("./") : folder) + " in " + time + " s";
}

}  // namespace mst
