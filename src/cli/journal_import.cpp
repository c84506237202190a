// `journal import FILE`: the records of a JSONL export, read and parsed on a thread of their
// own while the journal adds the ones parsed before, all in one transaction.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/chart_batch.h"
#include "cli/journal_command_parts.h"
#include "cli/line_reader.h"

namespace orvane::cli::journal_command {
namespace {

// --max-line-bytes: the longest record line an import reads, as chart --batch's option.
std::size_t MaxLineBytes(const Args& args) {
  const auto value = args.Get("max-line-bytes");
  if (!value) {
    return kDefaultMaxLineBytes;
  }
  constexpr std::size_t kMost = std::size_t{1} << 24;  // as chart --batch
  std::size_t n = 0;
  const char* end = value->data() + value->size();
  const auto [ptr, ec] = std::from_chars(value->data(), end, n);
  if (value->empty() || ec != std::errc() || ptr != end || n == 0 || n > kMost) {
    throw BadArguments{"--max-line-bytes takes a number from 1 to " + std::to_string(kMost) +
                       ", not" + Quoted(*value)};
  }
  return n;
}

// The entries of a file's records, parsed ahead of the journal by at most kAhead when `ahead`
// (a regular file, whose reads never wait: a pipe's could outlast a failed import), else as
// the journal asks for them; the file's size does not change what is held. A fault in a
// record (or a failed read) ends the reading and comes out of Next, naming its line.
class RecordReader {
 public:
  RecordReader(std::FILE* in, std::string path, std::size_t max_line, bool ahead)
      : path_(std::move(path)),
        // A stopped import reads no further, not even up to the end of a pipe.
        reader_(in, max_line,
                [this] {
                  const std::lock_guard lock(mutex_);
                  return !stop_;
                }),
        max_line_(max_line) {
    if (ahead) {
      thread_ = std::thread([this] { Read(); });
    }
  }
  ~RecordReader() {
    if (!thread_.joinable()) {
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // The next entry and its line number; false at the end of the file.
  bool Next(journal::Entry& entry, uint64_t& line) {
    if (!thread_.joinable()) {
      return NextRecord(entry, line);
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || done_; });
    if (ready_.empty()) {
      if (error_) {
        std::rethrow_exception(error_);
      }
      return false;
    }
    entry = std::move(ready_.front().second);
    line = ready_.front().first;
    ready_.pop_front();
    if (ready_.size() == kAhead / 2) {
      changed_.notify_all();  // the reader waits for half the room, not for each place
    }
    return true;
  }

 private:
  static constexpr std::size_t kAhead = 64;

  // The file's next record, read here; false at its end.
  bool NextRecord(journal::Entry& entry, uint64_t& line) {
    for (LineReader::Line text; reader_.Next(text);) {
      ++number_;
      if (text.too_long || !text.text.empty()) {
        entry = Parse(text, number_);
        ids_.Add(entry.id, text.text, number_);
        line = number_;
        return true;
      }
    }
    if (reader_.error() != 0 && !Stopped()) {
      throw journal::Error(
          journal::Error::Kind::kStorage,
          "cannot read " + path_ + ": " + std::strerror(reader_.error()) + "; nothing imported");
    }
    if (!Stopped()) {
      ids_.Check(path_);  // before the journal commits: an ID given twice is refused
    }
    return false;
  }

  void Read() {
    try {
      journal::Entry entry;
      for (uint64_t number = 0; NextRecord(entry, number);) {
        std::unique_lock lock(mutex_);
        if (ready_.size() >= kAhead) {
          changed_.wait(lock, [this] { return ready_.size() <= kAhead / 2 || stop_; });
        }
        if (stop_) {
          return;
        }
        ready_.emplace_back(number, std::move(entry));
        if (ready_.size() == 1) {
          changed_.notify_all();  // the journal may be waiting for it
        }
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      error_ = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

  bool Stopped() {
    const std::lock_guard lock(mutex_);
    return stop_;
  }

  journal::Entry Parse(const LineReader::Line& line, uint64_t number) const {
    try {
      if (line.too_long) {
        throw journal::Error(journal::Error::Kind::kInput,
                             "longer than " + std::to_string(max_line_) +
                                 " bytes (--max-line-bytes N reads longer lines)");
      }
      return EntryOfRecord(std::string(line.text));
    } catch (const journal::Error& e) {
      throw journal::Error(
          journal::Error::Kind::kInput,
          path_ + " line " + std::to_string(number) + ": " + e.what() + "; nothing imported");
    }
  }

  const std::string path_;
  LineReader reader_;  // the reading thread's alone
  const std::size_t max_line_;
  uint64_t number_ = 0;  // the last line read
  RecordIds ids_;        // of the records read, by the reading thread
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, journal::Entry>> ready_;
  bool done_ = false, stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything it reads is made
};

}  // namespace

int RunImport(journal::Journal& j, const Args& args, Output& out) {
  if (args.positional.size() != 2) {
    throw BadArguments{"usage: orvane-cli journal import FILE|-"};
  }
  // "-" reads stdin, as an export piped in from another journal.
  const bool from_stdin = args.positional[1] == "-";
  const std::string path = from_stdin ? std::string("stdin") : args.positional[1];
  const std::size_t max_line = MaxLineBytes(args);
  std::FILE* in = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    throw journal::Error(journal::Error::Kind::kStorage,
                         "cannot read " + path + ": " + std::strerror(errno));
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(
      in, from_stdin ? +[](std::FILE*) { return 0; } : &std::fclose);
  uint64_t line = 0;  // of the entry the journal has in hand
  journal::Journal::ImportCount count;
  try {
    struct stat st {};
    RecordReader records(in, path, max_line, fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode));
    count = j.ImportEach([&](journal::Entry& entry) { return records.Next(entry, line); });
  } catch (const journal::Error& e) {
    // The journal checks each entry as it takes it: the line in hand is the one at fault.
    const std::string what = e.what();
    if (e.kind() != journal::Error::Kind::kInput || what.starts_with(path + " line ")) {
      throw;
    }
    throw journal::Error(journal::Error::Kind::kInput, path + " line " + std::to_string(line) +
                                                           ": " + what + "; nothing imported");
  }
  Write(out, "imported: " + std::to_string(count.added) + " of " + std::to_string(count.read) +
                 " (" + std::to_string(count.read - count.added) + " known already)\n");
  return 0;
}

}  // namespace orvane::cli::journal_command
