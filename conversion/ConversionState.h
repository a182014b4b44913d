#pragma once

#include <cstdint>
#include <string>

#include "conversion/ConverterWindow.h"
#include "conversion/TextFile.h"
#include "source/Tokens.h"

namespace mst {

class TReadMST;

// The variables that one conversion shares between the driver, the writers and
// the text helpers. A fresh state holds the driver's start values.
struct ConversionState {
  ConversionState(ConverterWindow& window, TReadMST& reader) : Self(window), Reader(reader) {}

  ConverterWindow& Self;
  TReadMST& Reader;

  TTokenKind TokenKind = tkEof;
  std::string TokenText;
  std::string LineText;
  int BreakPos = 0;
  std::string LineHead;
  std::string LineTail;
  bool OutFileOpen = false;
  bool Prose = true;
  bool Printing = false;
  bool HtmlOpen = false;
  bool InRed = false;
  std::string NotesText;
  bool RtfOpen = false;
  bool TexOpen = false;
  std::string RuleLine = std::string(72, '_');
  bool InNote = false;
  int NoteNumber = 0;
  std::string OutFileName;
  int OutColumn = 0;
  int PostNumber = 0;
  std::uint8_t ChaptersInPost = 0;
  std::uint8_t PostBook = 0;
  bool InUnderline = false;
  bool InRightJustify = false;
  bool RangeOpen = false;
  bool AfterText = false;
  bool KeepWithNext = false;
  bool OneChapterBook = false;
  TextFile TexAuxFile;
  bool Skipping = false;
};

}  // namespace mst
