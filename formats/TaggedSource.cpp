// Format 3: the source written back as normalised Marked Scripture Text.
#include "conversion/Errors.h"
#include "conversion/Globals.h"
#include "conversion/Paths.h"
#include "formats/Formats.h"
#include "source/TagText.h"

namespace mst {

namespace {

class TaggedSourceWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to MST"; }
  bool WantsAscii() const override { return false; }

  void Start(ConversionState& state) override {
    Writer = std::make_unique<TWriteMST>(state.Self);
    // A destination that cannot be created is reported at once: with a short
    // text no line might be written before the end, and the failure would pass unseen.
    if (!Writer->OpenOutput(Trim(state.Self.DestName()))) {
      throw IoError(Writer->TargetFile.Name(), Writer->TargetFile.OpenFailure());
    }
    Writer->WriteToken("<H000>");
  }

  void HandleToken(ConversionState& state) override {
    std::string& text = state.TokenText;
    switch (state.TokenKind) {
      case tkEof:
        return;
      case tkPunct:
        // Typewriter quotes turn typographic: closing after text, opening otherwise.
        if (text.size() == 1 && text[0] == '"') {
          text[0] = state.AfterText ? '\x94' : '\x93';
        } else if (text.size() == 1 && text[0] == '\'') {
          text[0] = state.AfterText ? '\x92' : '\x91';
        }
        break;
      default:
        break;
    }
    Writer->WriteToken(text);
    if (state.TokenKind == tkWord || state.TokenKind == tkPunct) {
      state.AfterText = true;
    } else if (state.TokenKind == tkSpace || IsTag(text, "<CM>") || IsTag(text, "<CL>") ||
               IsTag(text, "<RF>") || IsTag(text, "<Rf>")) {
      state.AfterText = false;
    }
  }

  void Finish(ConversionState&) override {
    if (!Writer) return;
    const bool closed = Writer->CloseOutput();
    const std::string name = Writer->TargetFile.Name();
    const std::string reason = Writer->CloseFailure;
    Writer.reset();
    // A failed close may have lost the end of the file: report it rather than pass it over.
    if (!closed) throw IoError(name, reason);
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTaggedSourceWriter() { return std::make_unique<TaggedSourceWriter>(); }

}  // namespace mst
