#pragma once

#include "conversion/ConversionState.h"
#include "conversion/FinishedFiles.h"

#include <cstdint>

namespace mst {

// The daily-post writer's own state: its counters, and where the finished
// posts go. A post is held in memory until it ends; then the thread of Files
// creates and writes it while the conversion goes on.
struct PostCounters {
  int PostNumber = 0;
  std::uint8_t ChaptersInPost = 0;
  std::uint8_t PostBook = 0;
  FinishedFiles* Files = nullptr;
  WritingAt Opened;  // of the open post: the book a failure to create it names
};

// At a chapter mark: decides whether a new post begins and, if so, ends the
// open post and opens the next one with its mail header and heading. The Old
// Testament (books below 64) goes three chapters a post, never across books;
// the New Testament one chapter a post, in files "n001.txt", ...
void StartPost(ConversionState& state, PostCounters& posts);

}  // namespace mst
