#pragma once

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mst {

// The position of the first byte of data from i on, before end, that a test
// picks; end when none does. Only the bytes from data to end are read.
//
// pick(unsigned char) is the test of one byte; pick16(__m128i bytes) the same
// test of sixteen, giving 0xFF for each byte picked (a comparison's result).
// With SSE2 the bytes go sixteen at a time, the last few as the end of the
// last sixteen before end; without it, pick16 is not used (pass nullptr).
template <class Pick16, class Pick>
inline std::size_t FindByte(const char* data, std::size_t i, std::size_t end, [[maybe_unused]] Pick16 pick16,
                            Pick pick) {
#if defined(__SSE2__)
  auto picked = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return static_cast<unsigned>(_mm_movemask_epi8(pick16(bytes)));
  };
  for (; i + 16 <= end; i += 16) {
    const unsigned mask = picked(i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (i < end && end >= 16) {
    const unsigned mask = picked(end - 16) >> (i - (end - 16));
    return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : end;
  }
#endif
  for (; i < end; ++i) {
    if (pick(static_cast<unsigned char>(data[i]))) return i;
  }
  return end;
}

}  // namespace mst
