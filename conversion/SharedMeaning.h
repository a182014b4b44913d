#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

  enum class Step {
    Write,  // the writer handles the token
    Skip,   // the writer does not see it: a word of a title after the book's text began
    Stop,   // the conversion ends at this token (StopReason)
  };

  // The token loop calls Apply for each token whose tag is not this one: while
  // no title is wanted or late, a word, a blank or punctuation (Tag::None)
  // means nothing here; otherwise every token is looked at.
  Tag Quiet() const { return quiet_; }

  // Applies the token in hand; a title end that the book lacks is handed to
  // the writer first.
  Step Apply(ConversionState& state, FormatWriter& writer) {
    switch (shared_meaning::kTagEffects.of[static_cast<std::uint8_t>(state.TokenTag)]) {
      case TagEffect::None:
        if (lateTitle_) return state.TokenKind == tkEof ? Step::Write : Step::Skip;
        if (titleWanted_ && IsBookText(state)) SupplyTitleEnd(state, writer);
        return Step::Write;
      case TagEffect::PartWritten: state.Printing = true; return Step::Write;
      case TagEffect::PartApocrypha: state.Printing = state.Self.Apocrypha(); return Step::Write;
      case TagEffect::PartAlways:
        if (takesHelps_) {
          state.Printing = true;
          BeginUnit(state);
        }
        TitleEnded();
        return Step::Write;
      case TagEffect::BookBegins: return BookBegins(state) ? Step::Write : Step::Stop;
      case TagEffect::BookText:
        if (titleWanted_) SupplyTitleEnd(state, writer);
        return Step::Write;
      case TagEffect::TitleBegins:
        if (unitBegun_ && unitBook_ == state.Reader.BookNumber && suppliesTitles_) {
          lateTitle_ = true;
          quiet_ = kNoTokenTag;
        }
        return Step::Write;
      case TagEffect::TitleEnd:
        BeginUnit(state);
        TitleEnded();
        return Step::Write;
      case TagEffect::LeftOutBegins: state.Skipping = true; return Step::Write;
      case TagEffect::LeftOutEnds: state.Skipping = false; return Step::Write;
      case TagEffect::PoetryBegins: SetProse(state, false); return Step::Write;
      case TagEffect::PoetryEnds: SetProse(state, true); return Step::Write;
    }
    return Step::Write;
  }

  // Why Apply stopped the conversion: "book Genesis again (...); first at line 3".
  const std::string& StopReason() const { return stopReason_; }

 private:
  // No token has this tag value.
  static constexpr Tag kNoTokenTag = static_cast<Tag>(0xFF);
  static_assert(static_cast<std::size_t>(Tag::None) < 0xFF, "kNoTokenTag is no tag of the list");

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
    quiet_ = Tag::None;
  }
  // A title end (or "<BI>") begins the book's output unit once: a second one
  // in the same book goes on in the unit begun, so no file is replaced. One
  // for another book (after an end tag) or in a printed part after a unit that
  // was not printed (and so has no file) begins one.
  void BeginUnit(ConversionState& state) {
    const BookNumberT book = state.Reader.BookNumber;
    state.BookUnitBegins = !unitBegun_ || book != unitBook_ || (state.Printing && !unitPrinted_);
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
  Tag quiet_ = Tag::None;
  // Line of each book's mark in this conversion; 0: not had yet.
  std::array<std::size_t, 256> bookLines_{};
  std::string stopReason_;
};

}  // namespace mst
