// Helpers shared by the fuzz targets: failing loudly and running a command on captured streams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::fuzz {

[[noreturn]] inline void Fail(const char* target, const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

// Strict UTF-8, written apart from the program's own check so that the two can disagree.
inline bool IsStrictUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n = b0 < 0x80                  ? 1
                    : b0 >= 0xC2 && b0 <= 0xDF ? 2
                    : b0 >= 0xE0 && b0 <= 0xEF ? 3
                    : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                               : 0;
    if (n == 0 || i + n > s.size()) {
      return false;
    }
    unsigned long cp = n == 1 ? b0 : n == 2 ? b0 & 0x1Fu : n == 3 ? b0 & 0x0Fu : b0 & 0x07u;
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (b & 0x3Fu);
    }
    const unsigned long min = n == 1 ? 0 : n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n;
  }
  return true;
}

struct RunResult {
  int exit_code = 0;
  std::string out, err;
  friend bool operator==(const RunResult&, const RunResult&) = default;
};

// Runs `command` with stdout and stderr going to memory and stdin reading `input`. glibc lets a
// program assign its standard streams, which the commands use at each call.
template <typename Command>
RunResult RunCaptured(Command command, std::vector<std::string> args, std::string_view input = {}) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  char* out_buf = nullptr;
  char* err_buf = nullptr;
  std::size_t out_size = 0, err_size = 0;
  FILE* const saved_in = stdin;
  FILE* const saved_out = stdout;
  FILE* const saved_err = stderr;
  std::string input_copy(input);
  stdin = input_copy.empty() ? std::fopen("/dev/null", "r")
                             : fmemopen(input_copy.data(), input_copy.size(), "r");
  stdout = open_memstream(&out_buf, &out_size);
  stderr = open_memstream(&err_buf, &err_size);
  if (stdin == nullptr || stdout == nullptr || stderr == nullptr) {
    std::abort();
  }
  RunResult r;
  r.exit_code = command(static_cast<int>(args.size()), argv.data());
  std::fclose(stdin);
  std::fclose(stdout);
  std::fclose(stderr);
  stdin = saved_in;
  stdout = saved_out;
  stderr = saved_err;
  r.out.assign(out_buf, out_size);
  r.err.assign(err_buf, err_size);
  std::free(out_buf);
  std::free(err_buf);
  return r;
}

// Splits `text` at every `sep`, keeping empty pieces.
inline std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace orvane::fuzz
