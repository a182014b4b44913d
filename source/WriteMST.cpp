/*
 * Rebuilds lines from tokens: text gathers in Pending and goes to TargetFile at a paragraph or
 * line break tag, before a sync mark that follows a blank, or once it outgrows kLineWidth. Sync
 * marks pass through SyncMarkAccepted, which compares book marks with WrittenBook and can refuse a
 * mark. OpenOutput resets this state, and CloseOutput must come last because it writes what
 * Pending still holds.
 */
#include "source/WriteMST.h"

#include "base/Errors.h"
#include "source/ReadMST.h"
#include "source/Tokens.h"

namespace mst {

namespace {

// Position (0-based) of the last blank within the first width characters, or npos.
std::size_t LastBlankInWidth(const std::string& text, std::size_t width) {
  std::size_t limit = text.size() < width ? text.size() : width;
  // i stays one above the index it tests, so the unsigned count can stop at 0. For "ab cd ef" and
  // width 5 it tests indexes 4, 3 and 2 and returns 2.
  for (std::size_t i = limit; i > 0; --i) {
    if (text[i - 1] == ' ') return i - 1;
  }
  return std::string::npos;
}

}  // namespace

bool TWriteMST::OpenOutput(const std::string& path) {
  WrittenBook = 0;
  Pending.clear();
  FileName = path;
  IsOpen = TargetFile.TryCreate(path);
  return IsOpen;
}

bool TWriteMST::CloseOutput() {
  if (!IsOpen) return true;
  try {
    if (!Pending.empty()) TargetFile.WriteLine(Pending);
    Pending.clear();
    TargetFile.Close();
    IsOpen = false;
    return true;
  } catch (const IoError& error) {
    CloseFailure = error.Reason();
    TargetFile.Abandon();
    // Cleared on failure too, so a second call returns true at once; the reason stays in
    // CloseFailure.
    IsOpen = false;
    return false;
  }
}

bool TWriteMST::SyncMarkAccepted(Tag tag, std::string_view text) {
  // Drops the first three characters and the last: "<SBGenesis>" gives "Genesis" and "<SB>" gives
  // an empty argument. WriteOtherToken sends only texts longer than 3 characters, so the length
  // cannot wrap.
  const std::string argument(text.substr(3, text.size() - 4));
  switch (tag) {
    case Tag::BookMark:
      if (argument.empty()) {
        ++WrittenBook;  // wraps from 255 to 0
        return true;
      } else {
        BookNumberT number = BookLookup(argument);
        if (number == WrittenBook) return false;
        WrittenBook = number;
        return true;
      }
    case Tag::ChapterMark:
    case Tag::VerseMark: {
      int value = 0;
      if (argument.empty() || ParseMarkNumber(argument, value)) return true;
      messages_.ShowMessage((tag == Tag::ChapterMark ? "Non-numeric chapter: " : "Non-numeric verse: ") +
                            argument);
      return false;
    }
    default:
      return true;
  }
}

void TWriteMST::WriteOtherToken(TTokenKind kind, Tag tag, std::string_view text) {
  // Marks of the sync family ("<SB...>", "<SC...>", "<SV...>", "<SD...>")
  // start their line; a tag as short as "<S>" is text like any other.
  if (kind != tkSyncTag || text.size() <= 3) {
    AppendToken(Pending, text);
  } else {
    // A sync mark that follows a blank starts a new line.
    if (Pending.size() > 1 && Pending.back() == ' ') {
      Pending.pop_back();
      TargetFile.WriteLine(Pending);
      Pending.clear();
    }
    if (SyncMarkAccepted(tag, text)) AppendToken(Pending, text);
  }

  if (tag == Tag::ParagraphEnd || tag == Tag::LineBreak) {
    // The line ends here whatever its length, so the part after the blank is written as well, not
    // kept as in BreakLongLine.
    std::size_t blank = Pending.size() > kLineWidth ? LastBlankInWidth(Pending, kLineWidth) : std::string::npos;
    if (blank != std::string::npos) {
      TargetFile.WriteLine(std::string_view(Pending).substr(0, blank));
      TargetFile.WriteLine(std::string_view(Pending).substr(blank + 1));
    } else {
      TargetFile.WriteLine(Pending);
    }
    Pending.clear();
  } else if (Pending.size() > kLineWidth) {
    BreakLongLine();
  }
}

void TWriteMST::BreakLongLine() {
  std::size_t blank = LastBlankInWidth(Pending, kLineWidth);
  if (blank != std::string::npos) {
    TargetFile.WriteLine(std::string_view(Pending).substr(0, blank));
    Pending.erase(0, blank + 1);
  } else {
    TargetFile.WriteLine(Pending);
    Pending.clear();
  }
}

}  // namespace mst
