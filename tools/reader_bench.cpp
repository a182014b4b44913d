// Times how long the reader takes to tokenise a source (MB of 10^6 bytes a
// second), with the token texts as views and as copies, and its peak memory.
// Without an argument it generates a 5 MB source in /tmp first.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "source/ReadMST.h"

namespace {

struct Silent : mst::MessageSink {
  void ShowMessage(const std::string&) override {}
};

std::string GenerateSource(std::size_t megabytes) {
  const std::string path = "/tmp/reader-bench.mst";
  std::ofstream out(path, std::ios::binary);
  out << "<H1>Benchmark<H000>\n";
  std::size_t written = 0;
  int chapter = 0;
  while (written < megabytes * 1024 * 1024) {
    std::string chunk = "<SC" + std::to_string(++chapter % 150 + 1) + ">";
    for (int verse = 1; verse <= 25; ++verse) {
      chunk += "<SV>And God said, \x93Let there be light\x94: and there was <FI>light<Fi>."
               "<RF>Or, brightness<Rf> <FR>Follow me<Fr>.<CM>\n";
    }
    out << chunk;
    written += chunk.size();
  }
  return path;
}

}  // namespace

// Tokenises the whole source once; Text is std::string_view (the reader's own
// text) or std::string (a copy of every token, as a caller that keeps one does).
// With runs, words, blanks and punctuation come as runs of text, as the
// conversions read them; the loop passes the checkpoints as theirs does.
template <typename Text>
double TimeReading(const std::string& path, std::size_t& tokens, bool runs = false) {
  Silent silent;
  mst::TReadMST reader(silent);
  auto start = std::chrono::steady_clock::now();
  if (!reader.OpenSource(path)) {
    std::fprintf(stderr, "Cannot open source file: %s\n", path.c_str());
    std::exit(1);
  }
  mst::TTokenKind kind = mst::tkEof;
  Text text;
  mst::Tag tag = mst::Tag::None;
  tokens = 0;
  do {
    if (reader.AtCheckpoint()) reader.PassCheckpoint();
    if constexpr (std::is_same_v<Text, std::string_view>) {
      if (runs) {
        reader.ReadTextRun(kind, text, tag);
      } else {
        reader.ReadToken(kind, text, tag);
      }
    } else {
      reader.ReadToken(kind, text);
    }
    ++tokens;
  } while (kind != mst::tkEof);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : GenerateSource(5);
  std::size_t tokens = 0, runTokens = 0;
  const double views = TimeReading<std::string_view>(path, tokens);
  const double copies = TimeReading<std::string>(path, tokens);
  const double runs = TimeReading<std::string_view>(path, runTokens, true);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const double megabytes = static_cast<double>(in.tellg()) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s: %.2f MB, %zu tokens in %.4f s (%.0f MB/s), peak memory %ld KB\n", path.c_str(),
              megabytes, tokens, views, megabytes / views, usage.ru_maxrss);
  std::printf("  with every token copied into a std::string: %.4f s (%.0f MB/s)\n", copies,
              megabytes / copies);
  std::printf("  in runs of text, as the conversions read: %zu tokens, %.4f s (%.0f MB/s)\n", runTokens, runs,
              megabytes / runs);
  return 0;
}
