#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane::cli {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

std::string_view WithoutCr(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

LineReader::LineReader(std::FILE* in, std::size_t max_line_bytes, std::function<bool()> before_wait)
    : in_(in), max_(max_line_bytes), before_wait_(std::move(before_wait)), block_(kBlockBytes) {}

// One read into the empty block; false at the end, on an error or when told to stop.
bool LineReader::Fill() {
  if (at_end_ || !before_wait_()) {
    at_end_ = true;
    return false;
  }
  const int fd = fileno(in_);
  if (fd < 0) {
    errno = 0;
    const std::size_t got = std::fread(block_.data(), 1, block_.size(), in_);
    if (got == 0) {
      error_ = std::ferror(in_) != 0 ? (errno != 0 ? errno : EIO) : 0;
      at_end_ = true;
      return false;
    }
    begin_ = 0;
    end_ = got;
    return true;
  }
  for (;;) {
    const ssize_t n = ::read(fd, block_.data(), block_.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error_ = n < 0 ? errno : 0;
      at_end_ = true;
      return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

// The line left when the input ends without a LF after it.
bool LineReader::Finish(Line& line) {
  if (error_ != 0 || (carried_.empty() && !skipping_)) {
    return false;  // a line cut by a failed read is not given
  }
  line = Line{skipping_ ? std::string_view() : WithoutCr(carried_), skipping_};
  skipping_ = false;
  if (line.too_long) {
    carried_.clear();
  } else {
    carried_.swap(last_);
    carried_.clear();
    line.text = WithoutCr(last_);
  }
  return true;
}

bool LineReader::Next(Line& line) {
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      return Finish(line);
    }
    const char* start = block_.data() + begin_;
    const std::size_t left = end_ - begin_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', left));
    const std::size_t taken = lf == nullptr ? left : static_cast<std::size_t>(lf - start);
    const std::string_view piece(start, taken);
    if (!skipping_ && carried_.size() + taken > max_) {
      skipping_ = true;  // the line is too long: keep none of it
      carried_.clear();
    }
    if (lf == nullptr) {
      if (!skipping_) {
        carried_ += piece;
      }
      begin_ = end_;
      continue;
    }
    begin_ += taken + 1;
    if (skipping_) {
      skipping_ = false;
      line = Line{{}, true};
      return true;
    }
    if (carried_.empty()) {
      line = Line{WithoutCr(piece), false};
      return true;
    }
    carried_ += piece;
    last_.swap(carried_);
    carried_.clear();
    line = Line{WithoutCr(last_), false};
    return true;
  }
}

}  // namespace orvane::cli
