// The `analysis` object, written straight into the output: every text is a fixed name from the
// vocabulary or the symbol lists, so nothing needs escaping.
#include <cstddef>

#include "readings/writers.h"
#include "tables/symbols.h"
#include "text/piece_writer.h"

namespace orvane {
namespace {

std::string_view Branch(int b) noexcept {
  return b >= 1 && b <= 12 ? kBranchNames[static_cast<std::size_t>(b)] : std::string_view{};
}

void PutString(std::string_view text, PieceWriter& w) {
  w.Put('"');
  w.Put(text);
  w.Put('"');
}

// `"key":` with the comma before it unless it opens its object.
void PutKey(std::string_view key, bool first, PieceWriter& w) {
  if (!first) {
    w.Put(',');
  }
  PutString(key, w);
  w.Put(':');
}

void PutNameOrNull(std::string_view name, PieceWriter& w) {
  if (name.empty()) {
    w.Put("null");
  } else {
    PutString(name, w);
  }
}

template <class E>
void PutNames(Flags<E> flags, PieceWriter& w) {
  w.Put('[');
  bool first = true;
  ForEachFlag(flags, [&](E e) {
    if (!first) {
      w.Put(',');
    }
    first = false;
    PutString(NameOf(e), w);
  });
  w.Put(']');
}

// strength, month and day; then for a primary line or a 伏神 day_clash, void, has_qi and
// shensha; for a changed line only void.
void PutBranchFields(const BranchReading& r, bool changed, PieceWriter& w) {
  PutKey("strength", true, w);
  PutString(NameOf(r.strength), w);
  PutKey("month", false, w);
  PutNames(r.month, w);
  PutKey("day", false, w);
  PutNames(r.day, w);
  if (!changed) {
    PutKey("day_clash", false, w);
    PutNameOrNull(NameOf(r.day_clash), w);
  }
  PutKey("void", false, w);
  PutNameOrNull(NameOf(r.void_class), w);
  if (!changed) {
    PutKey("has_qi", false, w);
    w.Put(r.has_qi ? "true" : "false");
    PutKey("shensha", false, w);
    PutNames(r.shensha, w);
  }
}

void PutLine(const LineReadings& line, PieceWriter& w) {
  w.Put('{');
  PutBranchFields(line.line, false, w);
  PutKey("change", false, w);
  if (line.change) {
    w.Put('{');
    PutKey("flags", true, w);
    PutNames(line.change->flags, w);
    w.Put(',');
    PutBranchFields(line.change->line, true, w);
    w.Put('}');
  } else {
    w.Put("null");
  }
  if (line.hidden) {
    PutKey("hidden", false, w);
    w.Put('{');
    PutBranchFields(*line.hidden, false, w);
    w.Put('}');
  }
  w.Put('}');
}

}  // namespace

void AppendAnalysisJson(const Readings& r, std::string& out) {
  PieceWriter w(out);
  w.Put(R"({"basis":{"month_branch":)");
  PutString(Branch(r.month_branch), w);
  w.Put(R"(,"day":")");
  w.Put(r.day_stem >= 1 && r.day_stem <= 10 ? kStemNames[static_cast<std::size_t>(r.day_stem)]
                                            : std::string_view{});
  w.Put(Branch(r.day_branch));
  w.Put(R"(","void":")");
  w.Put(Branch(r.day_void[0]));
  w.Put(Branch(r.day_void[1]));
  w.Put(R"("},"lines":[)");
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    if (i != 0) {
      w.Put(',');
    }
    PutLine(r.lines[i], w);
  }
  w.Put(R"(],"body":{"branch":)");
  PutString(Branch(r.body.branch), w);
  w.Put(R"(,"lines":[)");
  for (int i = 0; i < r.body.count; ++i) {
    if (i != 0) {
      w.Put(',');
    }
    w.PutNumber(r.body.lines[static_cast<std::size_t>(i)]);
  }
  w.Put(R"(]},"hexagram":)");
  PutNames(r.hexagram, w);
  w.Put(R"(,"shensha":{)");
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    PutKey(NameOf(static_cast<ShenSha>(s)), s == 0, w);
    PutString(Branch(r.shensha[s]), w);
  }
  w.Put("}}");
  w.Flush();
}

}  // namespace orvane
