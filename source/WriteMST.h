#pragma once

#include <string>
#include <string_view>

#include "base/TextFile.h"
#include "source/BookTables.h"
#include "source/MessageSink.h"
#include "source/TagTable.h"
#include "source/Tokens.h"

namespace mst {

// Writes tokens back as normalised Marked Scripture Text, rebuilding the lines.
class TWriteMST {
 public:
  explicit TWriteMST(MessageSink& messages) : messages_(messages) {}

  bool OpenOutput(const std::string& path);
  // One token as the reader gave it: its kind, its tag (Tag::None for no tag) and its text.
  void WriteToken(TTokenKind kind, Tag tag, std::string_view text) {
    // The usual token: text that leaves the line within its width.
    if (tag == Tag::None && Pending.size() + text.size() <= kLineWidth) {
      AppendToken(Pending, text);
      return;
    }
    WriteOtherToken(kind, tag, text);
  }
  // Copies bytes to the file as they are, outside the line building: for the
  // source's header part, which the reader cannot rebuild from its fields.
  void WriteVerbatim(const std::string& bytes) { TargetFile.Write(bytes); }
  // Lines are broken at the last blank within this width.
  static constexpr std::size_t kLineWidth = 138;
  // After a token of text that took Pending past kLineWidth: writes the line
  // up to its last blank within the width (or the whole line when it has
  // none there) and keeps the rest. For a writer that appends text to Pending
  // itself, as WriteToken would append its tokens.
  void BreakLongLine();
  bool CloseOutput();

  TextFile TargetFile;
  std::string FileName;
  std::string Pending;
  bool IsOpen = false;
  BookNumberT WrittenBook = 0;
  // Why the last CloseOutput returned false, so that the caller can report it.
  std::string CloseFailure;

 private:
  void WriteOtherToken(TTokenKind kind, Tag tag, std::string_view text);
  bool SyncMarkAccepted(Tag tag, std::string_view text);
  MessageSink& messages_;
};

}  // namespace mst
