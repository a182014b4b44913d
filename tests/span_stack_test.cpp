/*
 * Checks which open and close calls SpanStack makes, and in what order, when spans nest. The stack
 * produces no text itself: it calls a SpanMarkup, and the Recorder here turns each call into a
 * short mark, so a whole sequence compares as one string. Most tests open some spans, call Take to
 * throw those marks away, run the step under test and call Take again. Kinds and OpenSet then show
 * what the stack still holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversion/SpanStack.h"

namespace mst {
namespace {

// Writes "<k" on opening kind k ("<<k" when opened again), ">k" on closing,
// each with the depth below it when that is not 0 ("<1@2").
class Recorder : public SpanMarkup {
 public:
  void OpenSpan(SpanKind kind, std::size_t below, bool again) override {
    out += again ? "<<" : "<";
    Put(kind, below);
  }
  void CloseSpan(SpanKind kind, std::size_t below) override {
    out += ">";
    Put(kind, below);
  }
  // Hands over the marks and leaves out empty, so the next Take returns only what was written
  // since.
  std::string Take() {
    std::string text;
    text.swap(out);
    return text;
  }
  std::string out;

 private:
  // The space after each mark is part of the expected strings. A span at the bottom gets no depth,
  // so closing kind 1 there writes just ">1 ".
  void Put(SpanKind kind, std::size_t below) {
    out += std::to_string(kind);
    if (below != 0) out += "@" + std::to_string(below);
    out += ' ';
  }
};

// Outermost first. The digits run together, so the result is clear only for kinds below 10.
std::string Kinds(const SpanStack& stack) {
  std::string text;
  for (std::size_t i = 0; i < stack.Depth(); ++i) text += std::to_string(stack.At(i));
  return text;
}

TEST(SpanStack, CloseEndsTheLatestOfItsKindAndReopensWhatWasAbove) {
  struct Case {
    const char* name;
    const char* opened;  // kinds opened, one digit each, outermost first
    SpanKind closed;
    bool found;
    const char* written;  // by the Close
    const char* after;    // open afterwards
  };
  // Closing 2 in "1234" must first end 4 at depth 3 and 3 at depth 2, then 2 at depth 1. After
  // that 3 comes back at depth 1 and 4 at depth 2, both marked "<<" as opened again. In "1212" the
  // 1 at depth 2 is the one that closes, not the outermost.
  const Case cases[] = {
      {"the top closes alone", "123", 3, true, ">3@2 ", "12"},
      {"spans above are closed first and reopened in order", "1234", 2, true, ">4@3 >3@2 >2@1 <<3@1 <<4@2 ", "134"},
      {"the latest of a repeated kind", "1212", 1, true, ">2@3 >1@2 <<2@2 ", "122"},
      {"a kind not open writes nothing", "12", 5, false, "", "12"},
      {"an empty stack writes nothing", "", 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder markup;
    SpanStack stack;
    for (const char* k = c.opened; *k != '\0'; ++k) stack.Open(markup, static_cast<SpanKind>(*k - '0'));
    markup.Take();
    EXPECT_EQ(stack.Close(markup, c.closed), c.found);
    EXPECT_EQ(markup.Take(), c.written);
    EXPECT_EQ(Kinds(stack), c.after);
  }
}

TEST(SpanStack, SyncClosesFromTheFirstUnwantedAndOpensTheMissingInKindOrder) {
  struct Case {
    const char* name;
    const char* opened;
    SpanSet wanted;
    const char* synced;       // Sync writes
    const char* closedOnly;   // CloseUnwanted writes
    const char* after;        // open after Sync
  };
  // In "132" with 1 and 2 wanted, 3 at depth 1 is the first unwanted span, so the wanted 2 above
  // it has to close as well. Sync then opens 2 as a new span, "<" and not "<<". In the first case
  // "31" stays in its order, although opening from nothing would give "13".
  const Case cases[] = {
      {"already the wanted set", "31", SpanBit(1) | SpanBit(3), "", "", "31"},
      {"an unwanted span under wanted ones closes them too", "132", SpanBit(1) | SpanBit(2), ">2@2 >3@1 <2@1 ",
       ">2@2 >3@1 ", "12"},
      {"missing kinds open in the order of their numbers", "", SpanBit(4) | SpanBit(0) | SpanBit(2), "<0 <2@1 <4@2 ",
       "", "024"},
      {"closing and opening together", "21", SpanBit(1) | SpanBit(3), ">1@1 >2 <1 <3@1 ", ">1@1 >2 ", "13"},
      {"nothing wanted closes all", "012", 0, ">2@2 >1@1 >0 ", ">2@2 >1@1 >0 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder markup;
    SpanStack stack;
    // A second stack with the same spans, because Sync has already changed the first by the time
    // CloseUnwanted is tried.
    SpanStack closing;
    for (const char* k = c.opened; *k != '\0'; ++k) {
      stack.Open(markup, static_cast<SpanKind>(*k - '0'));
      closing.Open(markup, static_cast<SpanKind>(*k - '0'));
    }
    markup.Take();
    stack.Sync(markup, c.wanted);
    EXPECT_EQ(markup.Take(), c.synced);
    EXPECT_EQ(Kinds(stack), c.after);
    EXPECT_EQ(stack.OpenSet(), c.wanted);
    closing.CloseUnwanted(markup, c.wanted);
    EXPECT_EQ(markup.Take(), c.closedOnly);
    // Only the unwanted kinds must be gone. CloseUnwanted opens nothing, so wanted ones may be
    // missing: "132" is left with 1 alone.
    EXPECT_EQ(closing.OpenSet() & ~c.wanted, 0u);
  }
}

TEST(SpanStack, ARepeatedKindStaysOpenUntilItsLastSpanCloses) {
  Recorder markup;
  SpanStack stack;
  stack.Open(markup, 1);
  stack.Open(markup, 2);
  stack.Open(markup, 1);
  ASSERT_TRUE(stack.Close(markup, 1));
  EXPECT_TRUE(stack.IsOpen(1));
  ASSERT_TRUE(stack.Close(markup, 1));
  EXPECT_FALSE(stack.IsOpen(1));
  EXPECT_TRUE(stack.IsOpen(2));
  // The first Close takes the inner 1 at depth 2. The second takes the outer 1, so 2 is closed
  // before it and opened again at the bottom, as "<<2 ".
  EXPECT_EQ(markup.Take(), "<1 <2@1 <1@2 >1@2 >2@1 >1 <<2 ");
}

TEST(SpanStack, CloseFromAndReopenPutOutputOutsideTheUpperSpans) {
  Recorder markup;
  SpanStack stack;
  for (SpanKind kind : {0, 1, 2}) stack.Open(markup, kind);
  markup.Take();
  // Closes the spans at depth 1 and above, and the stack remembers them for Reopen. Text written
  // in between lies inside span 0 only.
  stack.CloseFrom(markup, 1);
  EXPECT_EQ(Kinds(stack), "0");
  markup.out += "text ";
  stack.Reopen(markup);
  EXPECT_EQ(markup.Take(), ">2@2 >1@1 text <<1@1 <<2@2 ");
  EXPECT_EQ(Kinds(stack), "012");
  // A second Reopen has nothing left to open.
  stack.Reopen(markup);
  EXPECT_EQ(markup.Take(), "");
}

TEST(SpanStack, CloseAllEndsTheInnermostFirstAndClearForgets) {
  Recorder markup;
  SpanStack stack;
  for (SpanKind kind : {3, 0, 3}) stack.Open(markup, kind);
  markup.Take();
  stack.CloseAll(markup);
  EXPECT_EQ(markup.Take(), ">3@2 >0@1 >3 ");
  EXPECT_TRUE(stack.Empty());
  EXPECT_EQ(stack.OpenSet(), 0u);

  for (SpanKind kind : {31, 5}) stack.Open(markup, kind);
  markup.Take();
  stack.Clear();
  EXPECT_TRUE(stack.Empty());
  EXPECT_FALSE(stack.IsOpen(31));
  // Clear drops the spans without any closing marks, so there is nothing left to close here.
  stack.CloseAll(markup);
  EXPECT_EQ(markup.Take(), "");
  // A repeated kind counts from zero again after Clear.
  stack.Open(markup, 5);
  ASSERT_TRUE(stack.Close(markup, 5));
  EXPECT_FALSE(stack.IsOpen(5));
}

}  // namespace
}  // namespace mst
