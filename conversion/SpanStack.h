#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mst {

// The spans that markup has opened in a writer's output (fonts, notes, titles,
// justification), innermost last, kept so that every end the writer writes
// ends something it began, in the order the format needs. The stack decides
// what to close and reopen; the writer says what opening and closing a kind
// looks like in its format.
//
// A kind is a small number, 0 to 31, that the writer gives its own meaning
// (usually an enum of its own). A set of kinds has bit (1 << kind) for each.
using SpanKind = std::uint8_t;
using SpanSet = std::uint32_t;

constexpr SpanSet SpanBit(SpanKind kind) { return SpanSet{1} << kind; }

// What a writer writes when a span opens or closes. `below` is the number of
// spans that stay open under this one (a format may write a nested span
// differently); `again` is true when the span is opened anew after a span
// below it was closed. The stack already holds the span's new state when
// CloseSpan runs (it is no longer open), and not yet when OpenSpan runs. The
// two must not call the stack's changing operations.
class SpanMarkup {
 public:
  virtual void OpenSpan(SpanKind kind, std::size_t below, bool again) = 0;
  virtual void CloseSpan(SpanKind kind, std::size_t below) = 0;

 protected:
  ~SpanMarkup() = default;
};

class SpanStack {
 public:
  static constexpr SpanKind kMaxKinds = 32;

  SpanStack() { items_.reserve(8); }

  std::size_t Depth() const { return depth_; }
  bool Empty() const { return depth_ == 0; }
  // The span at `position`, 0 the outermost.
  SpanKind At(std::size_t position) const { return items_[position]; }
  bool IsOpen(SpanKind kind) const { return (open_ & SpanBit(kind)) != 0; }
  // The kinds of which at least one span is open.
  SpanSet OpenSet() const { return open_; }

  // Forgets every span without writing anything (a new file begins).
  void Clear();

  // Opens a span of `kind` inside the open ones; a kind may be open more than once.
  void Open(SpanMarkup& markup, SpanKind kind);

  // Closes the latest span of `kind`: the spans opened after it are closed
  // first and opened again after it, in their order. Returns false, and
  // writes nothing, when no span of the kind is open.
  bool Close(SpanMarkup& markup, SpanKind kind);

  // Closes every open span, the innermost first.
  void CloseAll(SpanMarkup& markup);

  // Brings the open spans to the set `wanted`: from the outermost span whose
  // kind is not wanted up, every span is closed; then each wanted kind that is
  // not open is opened, in the order of the kinds' numbers.
  void Sync(SpanMarkup& markup, SpanSet wanted) {
    if (open_ != wanted) SyncSlow(markup, wanted, true);
  }
  // Sync's closing half: closes what Sync would close and opens nothing, so
  // that text may be put between the ends and the beginnings.
  void CloseUnwanted(SpanMarkup& markup, SpanSet wanted) {
    if ((open_ & ~wanted) != 0) SyncSlow(markup, wanted, false);
  }

  // Closes the spans from `position` (0 the outermost) up, the innermost
  // first, for a piece of output that must stand outside them; Reopen opens
  // them again in their order. Between the two the writer opens and closes
  // nothing.
  void CloseFrom(SpanMarkup& markup, std::size_t position);
  void Reopen(SpanMarkup& markup);

 private:
  void Push(SpanMarkup& markup, SpanKind kind, bool again);
  void Pop(SpanMarkup& markup);
  void SyncSlow(SpanMarkup& markup, SpanSet wanted, bool opening);

  // items_[0, depth_) are the open spans; the slots above may hold spans that
  // Close is about to open again.
  std::vector<SpanKind> items_;
  std::size_t depth_ = 0;
  SpanSet open_ = 0;
  std::uint32_t count_[kMaxKinds] = {};  // open spans of each kind
  std::vector<SpanKind> closed_;         // CloseFrom's spans, for Reopen
};

}  // namespace mst
