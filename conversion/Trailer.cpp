#include "conversion/Trailer.h"

#include "conversion/DateText.h"
#include "conversion/Paths.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"

namespace mst {

void WriteTrailer(ConversionState& state) {
  if (state.OutFile.IsOpen()) state.OutFile.Close();
  state.OutFile.Create(DestFolder(state.Self.DestName()) + "seal.txt");
  state.OutFile.WriteLine("");
  state.OutFile.WriteLine(" Generated from: " + Trim(state.Self.SourceName()));
  state.OutFile.WriteLine(" Last revised: " + FormatLongDate(state.Reader.SourceDate));
  state.OutFile.WriteLine("");
  state.LineHead = ToAscii(state.Reader.Header4);
  WriteWrapped(state.OutFile, state.LineHead);
  state.OutFile.WriteLine("");
  state.OutFile.Close();
}

}  // namespace mst
