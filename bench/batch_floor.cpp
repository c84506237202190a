// The floor of `orvane-cli chart --batch` for bench/batch.sh: parses every request line of
// stdin with nlohmann-json into a document, as a plain JSON Lines program would, and writes
// for each the answer line orvane-cli gave (read from the file named by argv[1]), so that it
// reads and writes the same bytes and does no chart work at all.
// Usage: orvane_batch_floor ANSWERS < REQUESTS > /dev/null
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string_view>

int main(int argc, char** argv) try {
  if (argc != 2) {
    std::fputs("usage: orvane_batch_floor ANSWERS < REQUESTS\n", stderr);
    return 2;
  }
  std::FILE* answers = std::fopen(argv[1], "rb");
  if (answers == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  char* request = nullptr;
  char* answer = nullptr;
  std::size_t request_capacity = 0;
  std::size_t answer_capacity = 0;
  std::size_t keys = 0;  // used, so that the parse is not optimised away
  ssize_t n = 0;
  while ((n = getline(&request, &request_capacity, stdin)) > 0) {
    const auto document = nlohmann::json::parse(
        std::string_view(request, static_cast<std::size_t>(n)), nullptr, false);
    keys += document.size();
    const ssize_t m = getline(&answer, &answer_capacity, answers);
    if (m > 0) {
      std::fwrite(answer, 1, static_cast<std::size_t>(m), stdout);
    }
  }
  std::free(request);  // NOLINT(cppcoreguidelines-no-malloc): getline's buffers
  std::free(answer);   // NOLINT(cppcoreguidelines-no-malloc)
  std::fclose(answers);
  std::fprintf(stderr, "%zu keys\n", keys);
  return std::fflush(stdout) == 0 ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "orvane_batch_floor: %s\n", e.what());
  return 1;
}
