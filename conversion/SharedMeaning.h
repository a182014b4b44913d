#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "conversion/ConversionState.h"
#include "conversion/FormatWriter.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {

namespace shared_meaning {

// Each tag value's effect, by the value: Tag::Unknown and Tag::None (and any
// value past them) have none, so one load answers for every token.
struct EffectTable {
  TagEffect of[256] = {};
  constexpr EffectTable() {
    for (std::size_t row = 0; row < kTagCount; ++row) of[row] = kTagTable[row].Effect;
  }
};
inline constexpr EffectTable kTagEffects{};

}  // namespace shared_meaning

// What a token means to the state that every writer shares, whatever the
// format, applied once before the writer sees the token: the part marks and
// the Apocrypha option (Printing), left-out text (Skipping), prose and poetry
// (Prose), and a book's title end (BookUnitBegins). Each tag's effect is its
// row's in the tag list.
//
// A book mark for a book that this conversion has had already stops it before
// any file for the book is opened. A book mark without a title end gets one
// before its book's first chapter, verse or text, as if "<TT>name<Tt>" stood
// there with the book's full name; a title that comes after that goes on in
// the book's unit, and its words are not handed to the writer.
class SharedMeaning {
 public:
  explicit SharedMeaning(const FormatWriter& writer)
      : takesHelps_(writer.TakesHelps()), suppliesTitles_(!writer.CopiesSource()) {}

  // Whether a tag means anything here: the token loop calls Apply only for
  // these while not Watching. The table is a constant, so for a word the test
  // costs nothing.
  static constexpr bool HasEffect(Tag tag) {
    return shared_meaning::kTagEffects.of[static_cast<std::uint8_t>(tag)] != TagEffect::None;
  }
  // Every token is to be looked at (Apply): a book waits for its title end, or
  // a title came after its book's text began.
  bool Watching() const { return titleWanted_ || lateTitle_; }

  // Applies the token in hand; a title end that the book lacks is handed to
  // the writer first. False: the writer is not to see the token, because it
  // is a word of a title after the book's text began, or because the
  // conversion stops here (Stopped).
  bool Apply(ConversionState& state, FormatWriter& writer) {
    switch (shared_meaning::kTagEffects.of[static_cast<std::uint8_t>(state.TokenTag)]) {
      case TagEffect::None:
        if (lateTitle_) return state.TokenKind == tkEof;
        if (titleWanted_ && IsBookText(state)) SupplyTitleEnd(state, writer);
        return true;
      case TagEffect::PartWritten: state.Printing = true; return true;
      case TagEffect::PartApocrypha: state.Printing = state.Self.Apocrypha(); return true;
      case TagEffect::PartAlways:
        if (takesHelps_) {
          state.Printing = true;
          BeginUnit(state, true);
        }
        TitleEnded();
        return true;
      case TagEffect::BookBegins: return BookBegins(state);
      case TagEffect::BookText:
        if (titleWanted_) SupplyTitleEnd(state, writer);
        return true;
      case TagEffect::TitleBegins:
        if (unitBegun_ && unitBook_ == state.Reader.BookNumber && suppliesTitles_) lateTitle_ = true;
        return true;
      case TagEffect::TitleEnd:
        BeginUnit(state, false);
        TitleEnded();
        return true;
      case TagEffect::LeftOutBegins: state.Skipping = true; return true;
      case TagEffect::LeftOutEnds: state.Skipping = false; return true;
      case TagEffect::PoetryBegins: SetProse(state, false); return true;
      case TagEffect::PoetryEnds: SetProse(state, true); return true;
    }
    return true;
  }

  // Apply stopped the conversion at the token still in hand (the reader has
  // not read on), and why: "book Genesis again (...); first at line 3".
  bool Stopped() const { return stopLine_ != 0; }
  std::string StopReason(const ConversionState& state) const;

 private:
  static void SetProse(ConversionState& state, bool prose) {
    state.ProseSwitched = state.Prose != prose;
    state.Prose = prose;
  }
  // A word or punctuation of the book's text: not a blank, and not inside the
  // title, the short title or a header field.
  static bool IsBookText(const ConversionState& state) {
    if (state.TokenKind != tkWord && state.TokenKind != tkPunct) return false;
    const TReadMST& reader = state.Reader;
    return !reader.InTT && !reader.InTN && reader.HeaderSelector == 0;
  }
  void TitleEnded() {
    titleWanted_ = false;
    lateTitle_ = false;
  }
  // A title end (or "<BI>") begins the book's output unit once: a second one
  // in the same book goes on in the unit begun, so no file is replaced. One
  // for another book (after an end tag) begins one, and so does a title end in
  // a printed part after a unit that was not printed (and so has no file); not
  // "<BI>" there, which would give a left-out book a file of its own.
  void BeginUnit(ConversionState& state, bool helps) {
    const BookNumberT book = state.Reader.BookNumber;
    state.BookUnitBegins =
        !unitBegun_ || book != unitBook_ || (!helps && state.Printing && !unitPrinted_);
    if (book != unitBook_) unitPrinted_ = false;
    unitBegun_ = true;
    unitBook_ = book;
    if (state.Printing) unitPrinted_ = true;
  }
  bool BookBegins(const ConversionState& state);
  void SupplyTitleEnd(ConversionState& state, FormatWriter& writer);

  const bool takesHelps_;
  const bool suppliesTitles_;
  bool titleWanted_ = false;   // a book mark came, its title end not yet
  bool unitBegun_ = false;     // a title end came since the last book mark
  bool unitPrinted_ = false;   // ... while the part was printed
  bool lateTitle_ = false;     // inside a "<TT>" that came after the unit began
  BookNumberT unitBook_ = 0;   // the book whose unit began
  // Line of each book's mark in this conversion; 0: not had yet.
  std::array<std::size_t, 256> bookLines_{};
  std::size_t stopLine_ = 0;  // the first mark's line of the book given again
  // Nothing here needs destroying, so the token loop's frame keeps no cleanup.
};

static_assert(std::is_trivially_destructible_v<SharedMeaning>, "SharedMeaning lives in the token loop's frame");

}  // namespace mst
