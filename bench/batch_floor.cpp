// The floor of `orvane-cli chart --batch` for bench/batch.sh: parses every request line of
// stdin with simdjson, a fast JSON parser, visiting each key and value, and writes for each the
// answer line orvane-cli gave (from the file named by argv[1], mapped into memory) in 1 MiB
// blocks, so that it reads and writes the same bytes and does no chart work at all.
// Usage: orvane_batch_floor ANSWERS < REQUESTS > /dev/null
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Visits every member of one request, as a reader of its keys would.
std::size_t VisitRequest(simdjson::ondemand::document_reference request) {
  std::size_t seen = 0;
  simdjson::ondemand::object object;
  if (request.get_object().get(object) != simdjson::SUCCESS) {
    return 0;
  }
  for (auto field : object) {
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
      return seen;
    }
    simdjson::ondemand::value value;
    if (field.value().get(value) == simdjson::SUCCESS) {
      seen += key.size() + value.raw_json_token().size();
    }
  }
  return seen;
}

bool WriteAll(const char* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orvane_batch_floor ANSWERS < REQUESTS\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    std::perror(argv[1]);
    return 1;
  }
  const char* answers = static_cast<const char*>(map);
  simdjson::padded_string input;
  if (simdjson::padded_string::load("/dev/stdin").get(input) != simdjson::SUCCESS) {
    std::fputs("orvane_batch_floor: cannot read stdin\n", stderr);
    return 1;
  }
  simdjson::ondemand::parser parser;
  simdjson::ondemand::document_stream stream;
  if (parser.iterate_many(input).get(stream) != simdjson::SUCCESS) {
    std::fputs("orvane_batch_floor: cannot parse stdin\n", stderr);
    return 1;
  }
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::size_t seen = 0;
  std::size_t written = 0;  // answers[written, end) is the next block
  std::size_t end = 0;
  for (auto request : stream) {
    if (request.error() == simdjson::SUCCESS) {
      seen += VisitRequest(request.value_unsafe());
    }
    const void* newline = end < size ? std::memchr(answers + end, '\n', size - end) : nullptr;
    end = newline == nullptr
              ? size
              : static_cast<std::size_t>(static_cast<const char*>(newline) - answers) + 1;
    if (end - written >= kBlock) {
      if (!WriteAll(answers + written, end - written)) {
        return 1;
      }
      written = end;
    }
  }
  if (!WriteAll(answers + written, end - written)) {
    return 1;
  }
  std::fprintf(stderr, "%zu bytes of keys and values\n", seen);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
