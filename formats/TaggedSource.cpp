// Format 3: the source written back as normalised Marked Scripture Text.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <string_view>

#include "base/ByteScan.h"
#include "base/Errors.h"
#include "base/Trim.h"
#include "formats/Formats.h"
#include "source/ReadMST.h"
#include "source/WriteMST.h"

namespace mst {

namespace {

// A quote after a paragraph, line or note mark opens.
bool OpensQuotes(Tag tag) {
  switch (tag) {
    case Tag::ParagraphEnd:
    case Tag::LineBreak:
    case Tag::NoteOpen:
    case Tag::NoteClose: return true;
    default: return false;
  }
}

// Position of the first typewriter quote (" or ') from i on, before end; end
// when there is none. Sixteen bytes at a time.
std::size_t NextQuote(std::string_view text, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  auto quotes = [](__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
  };
#else
  auto quotes = nullptr;
#endif
  return FindByte(text.data(), i, end, quotes, [](unsigned char c) { return c == '"' || c == '\''; });
}

class TaggedSourceWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to MST"; }
  bool WantsAscii() const override { return false; }
  bool CopiesSource() const override { return true; }
  bool WantsRuns() const override { return true; }

  void Start(ConversionState& state) override {
    writer_ = std::make_unique<TWriteMST>(state.Self);
    writer_->TargetFile.FollowRules(state.OutputFiles);
    // A destination that cannot be created is reported at once: with a short
    // text no line might be written before the end, and the failure would pass unseen.
    if (!writer_->OpenOutput(Trim(state.Self.DestName()))) {
      throw IoError(writer_->TargetFile.Name(), writer_->TargetFile.OpenFailure());
    }
    // The header part as read keeps the edition's name, copyright and notices
    // (joined fields cannot be rebuilt); "<H000>" ends it.
    writer_->WriteVerbatim(state.Reader.HeaderPart);
    writer_->WriteToken(tkHeaderTag, Tag::HeaderEnd, "<H000>");
  }

  void HandleToken(ConversionState& state) override {
    std::string_view& text = state.TokenText;
    switch (state.TokenKind) {
      case tkEof:
        return;
      case tkText:
        TextRun(text);
        return;
      case tkPunct:
        // Typewriter quotes turn typographic: closing after text, opening otherwise.
        if (text.size() == 1 && text[0] == '"') {
          text = afterText_ ? "\x94" : "\x93";
        } else if (text.size() == 1 && text[0] == '\'') {
          text = afterText_ ? "\x92" : "\x91";
        }
        break;
      default:
        break;
    }
    writer_->WriteToken(state.TokenKind, state.TokenTag, text);
    if (state.TokenKind == tkWord || state.TokenKind == tkPunct) {
      afterText_ = true;
    } else if (state.TokenKind == tkSpace || OpensQuotes(state.TokenTag)) {
      afterText_ = false;
    }
  }

  void Finish(ConversionState&) override {
    if (!writer_) return;
    const bool closed = writer_->CloseOutput();
    const std::string name = writer_->TargetFile.Name();
    const std::string reason = writer_->CloseFailure;
    writer_.reset();
    // A failed close may have lost the end of the file: report it rather than pass it over.
    if (!closed) throw IoError(name, reason);
  }

 private:
  // A run of text as its tokens one by one: the tokens that leave the line
  // within its width are appended with their quotes turned; the one that takes
  // the line past the width is appended whole, and the line broken after it.
  void TextRun(std::string_view run) {
    if (run.empty()) return;
    std::string& line = writer_->Pending;
    std::size_t at = 0;  // the run's first byte not yet appended
    while (at < run.size()) {
      const std::size_t room = line.size() < TWriteMST::kLineWidth ? TWriteMST::kLineWidth - line.size() : 0;
      if (run.size() - at <= room) {
        AppendQuoted(line, run, at, run.size());
        break;
      }
      const std::size_t end = at + reading::TokenEnd(run.substr(at), room);
      AppendQuoted(line, run, at, end);
      writer_->BreakLongLine();
      at = end;
    }
    afterText_ = !IsBlank(run.back());
  }

  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

  // Appends bytes from to end of run, with each typewriter quote turned as
  // HandleToken turns it: closing after text, opening after a blank (or, at
  // the run's start, as afterText_ says).
  void AppendQuoted(std::string& line, std::string_view run, std::size_t from, std::size_t end) const {
    for (std::size_t i = NextQuote(run, from, end); i < end; i = NextQuote(run, i + 1, end)) {
      const char c = run[i];
      line.append(run.data() + from, i - from);
      const bool after = i == 0 ? afterText_ : !IsBlank(run[i - 1]);
      line += c == '"' ? (after ? '\x94' : '\x93') : (after ? '\x92' : '\x91');
      from = i + 1;
    }
    line.append(run.data() + from, end - from);
  }

  std::unique_ptr<TWriteMST> writer_;
  bool afterText_ = false;  // the last token was text: a quote after it closes
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTaggedSourceWriter() { return std::make_unique<TaggedSourceWriter>(); }

}  // namespace mst
