#pragma once

#include "conversion/ConversionState.h"

#include <cstdint>

namespace mst {

// The daily-post writer's own counters.
struct PostCounters {
  int PostNumber = 0;
  std::uint8_t ChaptersInPost = 0;
  std::uint8_t PostBook = 0;
};

// At a chapter mark: decides whether a new post begins and, if so, ends the
// open post and opens the next one with its mail header and heading. The Old
// Testament (books below 64) goes three chapters a post, never across books;
// the New Testament one chapter a post, in files "n001.txt", ...
void StartPost(ConversionState& state, PostCounters& posts);

}  // namespace mst
