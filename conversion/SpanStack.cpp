/*
 * Keeps nested output spans balanced by routing every opening through Push and every closing
 * through Pop. These two keep the stack, the per-kind counts and the open set in step with the
 * markup calls. The other operations decide which spans to pop and push; Clear alone resets the
 * state without writing.
 */
#include "conversion/SpanStack.h"

namespace mst {

void SpanStack::Clear() {
  depth_ = 0;
  open_ = 0;
  for (std::uint32_t& count : count_) count = 0;
  closed_.clear();
}

void SpanStack::Push(SpanMarkup& markup, SpanKind kind, bool again) {
  markup.OpenSpan(kind, depth_, again);
  if (depth_ == items_.size()) {
    items_.push_back(kind);
  } else {
    items_[depth_] = kind;
  }
  ++depth_;
  ++count_[kind];
  open_ |= SpanBit(kind);
}

void SpanStack::Pop(SpanMarkup& markup) {
  const SpanKind kind = items_[--depth_];
  // A kind may be open twice, so its bit goes only with its last span.
  if (--count_[kind] == 0) open_ &= ~SpanBit(kind);
  markup.CloseSpan(kind, depth_);
}

void SpanStack::Open(SpanMarkup& markup, SpanKind kind) { Push(markup, kind, false); }

bool SpanStack::Close(SpanMarkup& markup, SpanKind kind) {
  if (!IsOpen(kind)) return false;
  // The IsOpen test above guarantees a match, so this search cannot run below slot 0.
  std::size_t at = depth_ - 1;
  while (items_[at] != kind) --at;
  const std::size_t end = depth_;
  while (depth_ > at) Pop(markup);
  // The spans that were above it keep their slots until each is opened again
  // one place lower.
  for (std::size_t i = at + 1; i < end; ++i) Push(markup, items_[i], true);
  return true;
}

void SpanStack::CloseAll(SpanMarkup& markup) {
  while (depth_ > 0) Pop(markup);
}

void SpanStack::SyncSlow(SpanMarkup& markup, SpanSet wanted, bool opening) {
  std::size_t keep = 0;
  while (keep < depth_ && (wanted & SpanBit(items_[keep])) != 0) ++keep;
  while (depth_ > keep) Pop(markup);
  if (!opening) return;
  // Taken after the pops, so a wanted span closed only because it lay above an unwanted one is
  // opened again. With 0, 1, 2 open and {0, 2} wanted, 2 and 1 close, then 2 opens.
  SpanSet missing = wanted & ~open_;
  for (SpanKind kind = 0; missing != 0; ++kind, missing >>= 1) {
    if ((missing & 1) != 0) Push(markup, kind, false);
  }
}

void SpanStack::CloseFrom(SpanMarkup& markup, std::size_t position) {
  closed_.assign(items_.begin() + static_cast<std::ptrdiff_t>(position),
                 items_.begin() + static_cast<std::ptrdiff_t>(depth_));
  while (depth_ > position) Pop(markup);
}

void SpanStack::Reopen(SpanMarkup& markup) {
  for (SpanKind kind : closed_) Push(markup, kind, true);
  closed_.clear();
}

}  // namespace mst
