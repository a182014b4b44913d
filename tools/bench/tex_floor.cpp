// The floor of the TeX format's time: the same write calls of the same sizes,
// with the same bytes, into the same number of files, and nothing else.
//
//   tex-floor TRACE OUT_DIR FLOOR_DIR
//
// TRACE is the output of
//   strace -f -qq -s 0 -e trace=openat,write,close -o TRACE mstcnvt-cli SOURCE DEST /X
// with a destination in OUT_DIR (the path as the trace shows it). Every file in
// OUT_DIR that the conversion opened for writing is written again into
// FLOOR_DIR (same base name) in write calls of the traced sizes; other files
// (the program's settings) are not part of the conversion.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Output {
  std::string path;
  std::vector<std::size_t> writes;
  std::string bytes;
};

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Number after the last "= " of a trace line (the call's result); -1 when none.
long Result(const std::string& line) {
  std::size_t at = line.rfind("= ");
  if (at == std::string::npos) return -1;
  return std::strtol(line.c_str() + at + 2, nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tex-floor TRACE OUT_DIR FLOOR_DIR\n");
    return 2;
  }
  std::ifstream trace(argv[1]);
  if (!trace) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string outDir = std::string(argv[2]) + "/";
  std::vector<Output> outputs;
  std::map<long, std::size_t> open;  // descriptor -> index in outputs
  std::string line;
  while (std::getline(trace, line)) {
    // "PID  call(...)": strace pads the process number with blanks.
    std::size_t call = line.find(' ');
    if (call == std::string::npos) continue;
    call = line.find_first_not_of(' ', call);
    if (call == std::string::npos) continue;
    std::string rest = line.substr(call);
    if (rest.rfind("openat(", 0) == 0 && rest.find("O_WRONLY") != std::string::npos) {
      std::size_t q1 = rest.find('"'), q2 = rest.find('"', q1 + 1);
      long fd = Result(rest);
      if (q1 == std::string::npos || q2 == std::string::npos || fd < 0) continue;
      std::string path = rest.substr(q1 + 1, q2 - q1 - 1);
      if (path.rfind(outDir, 0) != 0) continue;
      open[fd] = outputs.size();
      outputs.push_back({path, {}, {}});
    } else if (rest.rfind("write(", 0) == 0) {
      long fd = std::strtol(rest.c_str() + 6, nullptr, 10);
      auto it = open.find(fd);
      long size = Result(rest);
      if (it != open.end() && size >= 0) outputs[it->second].writes.push_back(static_cast<std::size_t>(size));
    } else if (rest.rfind("close(", 0) == 0) {
      open.erase(std::strtol(rest.c_str() + 6, nullptr, 10));
    }
  }
  std::size_t calls = 0, total = 0;
  for (Output& out : outputs) {
    if (!ReadFile(out.path, out.bytes)) {
      std::fprintf(stderr, "cannot read %s\n", out.path.c_str());
      return 2;
    }
    std::size_t sum = 0;
    for (std::size_t w : out.writes) sum += w;
    if (sum != out.bytes.size()) {
      std::fprintf(stderr, "%s: the trace writes %zu bytes, the file has %zu\n", out.path.c_str(), sum,
                   out.bytes.size());
      return 2;
    }
    calls += out.writes.size();
    total += sum;
  }
  auto start = std::chrono::steady_clock::now();
  for (const Output& out : outputs) {
    std::size_t slash = out.path.rfind('/');
    std::string path = std::string(argv[3]) + "/" + (slash == std::string::npos ? out.path : out.path.substr(slash + 1));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      std::perror(path.c_str());
      return 1;
    }
    const char* data = out.bytes.data();
    for (std::size_t w : out.writes) {
      if (::write(fd, data, w) != static_cast<ssize_t>(w)) {
        std::perror(path.c_str());
        return 1;
      }
      data += w;
    }
    if (::close(fd) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu files, %zu write calls, %zu bytes in %.3f s\n", outputs.size(), calls, total, seconds);
  return 0;
}
