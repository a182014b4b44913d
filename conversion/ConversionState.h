#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/TextFile.h"
#include "conversion/ConverterWindow.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"
#include "source/Tokens.h"

namespace mst {

// The variables that one conversion shares between the driver, the writers and
// the text helpers; what only one writer uses is that writer's own. A fresh
// state holds the driver's start values.
struct ConversionState {
  ConversionState(ConverterWindow& window, TReadMST& reader, OutputWatch* watch = nullptr)
      : Self(window), Reader(reader) {
    OutputFiles.Refused = reader.SourceFile.Identity();
    OutputFiles.Watch = watch;
    OutFile.FollowRules(OutputFiles);
  }

  ConverterWindow& Self;
  TReadMST& Reader;
  // What every output file of the conversion obeys; a writer's own files follow them too.
  OutputRules OutputFiles;
  // The output text file of every writer that writes one file at a time; the
  // line-filling helpers and the trailer write to it too.
  TextFile OutFile;

  TTokenKind TokenKind = tkEof;
  // The tag of the token in hand, from the tag list: Tag::None for a word, a
  // blank, punctuation or the end of input, Tag::Unknown for a tag the list
  // does not have. Writers switch on it; a prefix tag's argument is in TokenText.
  Tag TokenTag = Tag::None;
  // The token in hand: a view into the reader's line, or into FilteredText
  // for a token that the ASCII filter changed; valid for one token.
  std::string_view TokenText;
  std::string FilteredText;
  std::string LineText;
  // Where the line filling last broke LineText: one past the blank (0: it found none).
  int BreakPos = 0;
  // Scratch line of the text helpers: the draft notice in ASCII, at a file's end and in the trailer.
  std::string LineHead;
  bool OutFileOpen = false;
  // Prose, ProseSwitched, Printing, BookUnitBegins and Skipping are set by the
  // token loop from the token's meaning before the writer sees it
  // (conversion/SharedMeaning.h); writers read them.
  // Prose paragraphs; false between "<PP>" and "<Pp>" (writers set it again at a book's start).
  bool Prose = true;
  // The "<PP>" or "<Pp>" in hand changed Prose.
  bool ProseSwitched = false;
  // The text in hand is written: "<BO>" and "<BN>" set it, "<BA>" only with the
  // Apocrypha option, "<BI>" in the formats that take the helps.
  bool Printing = false;
  // The title end (or "<BI>") in hand begins its book's output unit: the first
  // since the book mark. A second one goes on in the unit begun.
  bool BookUnitBegins = false;
  bool InRed = false;
  std::string NotesText;
  std::string RuleLine = std::string(kTextLineWidth, '_');
  bool InNote = false;
  int NoteNumber = 0;
  std::string OutFileName;
  bool InUnderline = false;
  bool RangeOpen = false;
  // Words are left out: inside "<TC>" and "<RN>", and where a writer drops more (notes, titles).
  bool Skipping = false;
};

}  // namespace mst
