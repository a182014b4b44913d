#include "conversion/Trailer.h"

#include "conversion/DateText.h"
#include "conversion/Globals.h"
#include "conversion/Paths.h"
#include "conversion/TextHelpers.h"

namespace mst {

void WriteTrailer(ConversionState& state) {
  if (OutFile.IsOpen()) OutFile.Close();
  OutFile.Create(DestFolder(state.Self.DestName()) + "seal.txt");
  OutFile.WriteLine("");
  OutFile.WriteLine(" Generated from: " + Trim(state.Self.SourceName()));
  OutFile.WriteLine(" Last revised: " + FormatLongDate(state.Reader.SourceDate));
  OutFile.WriteLine("");
  state.LineHead = ToAscii(state.Reader.Header4);
  WriteWrapped(OutFile, state.LineHead);
  OutFile.WriteLine("");
  OutFile.Close();
}

}  // namespace mst
