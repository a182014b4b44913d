#include "conversion/SharedMeaning.h"

#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

std::string BookText(unsigned number) {
  const std::string name = BookNameOf(number);
  return name.empty() ? "number " + std::to_string(number) : name;
}

// A name that the lookup does not know reads as book 0 (the check reports it):
// two such names are two mistakes, not one book given twice.
bool IsUnknownName(std::string_view mark, BookNumberT number) {
  if (number != 0 || mark.size() <= 4) return false;
  const std::string_view name = mark.substr(3, mark.size() - 4);
  return name.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

bool SharedMeaning::BookBegins(const ConversionState& state) {
  const TReadMST& reader = state.Reader;
  titleWanted_ = true;
  unitBegun_ = unitPrinted_ = lateTitle_ = false;
  if (IsUnknownName(state.TokenText, reader.BookNumber)) return true;
  std::size_t& line = bookLines_[reader.BookNumber];
  if (line != 0) {
    // A second file for the book would replace the first: a mistyped name that
    // the lookup reads as a book given before loses that book in silence.
    stopLine_ = line;
    return false;
  }
  line = reader.LineNumber != 0 ? reader.LineNumber : 1;
  return true;
}

std::string SharedMeaning::StopReason(const ConversionState& state) const {
  const std::string book = BookText(state.Reader.BookNumber);
  return "book " + book + " again (\"" + std::string(state.TokenText) + "\" is read as " + book + "); first at line " +
         std::to_string(stopLine_);
}

void SharedMeaning::SupplyTitleEnd(ConversionState& state, FormatWriter& writer) {
  BeginUnit(state, false);
  TitleEnded();
  if (!suppliesTitles_) return;
  TReadMST& reader = state.Reader;
  const std::string name = BookNameOf(reader.BookNumber);
  if (!name.empty()) reader.Title = name;
  const TTokenKind kind = state.TokenKind;
  const Tag tag = state.TokenTag;
  const std::string_view text = state.TokenText;
  state.TokenKind = tkBookTitleTag;
  state.TokenTag = Tag::TitleClose;
  state.TokenText = "<Tt>";
  writer.HandleToken(state);
  state.TokenKind = kind;
  state.TokenTag = tag;
  state.TokenText = text;
}

}  // namespace mst
