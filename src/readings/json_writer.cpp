// The `analysis` object, written straight into the output: every text is a fixed name from the
// vocabulary or the symbol lists, so nothing needs escaping.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "readings/quoted_names.inc"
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

// A quoted name from `quoted`, or null for a value without one.
template <class E, std::size_t N>
void PutNameOrNull(E e, const std::array<std::string_view, N>& quoted, PieceWriter& w) {
  const auto i = static_cast<std::size_t>(e);
  const std::string_view name = i < N ? quoted[i] : std::string_view{};
  w.Put(name.empty() ? std::string_view("null") : name);
}

// The names of a set as an array, taken bit by bit.
template <class E, std::size_t N>
void PutNames(Flags<E> flags, const std::array<std::string_view, N>& quoted, PieceWriter& w) {
  uint32_t bits = flags.Bits() & ((1u << N) - 1);
  if (bits == 0) {
    w.Put("[]");
    return;
  }
  char open = '[';
  do {
    w.Put(open);
    w.Put(quoted[static_cast<std::size_t>(std::countr_zero(bits))]);
    bits &= bits - 1;
    open = ',';
  } while (bits != 0);
  w.Put(']');
}

// strength, month and day; then for a primary line or a 伏神 day_clash, void, has_qi and
// shensha; for a changed line only void.
void PutBranchFields(const BranchReading& r, bool changed, PieceWriter& w) {
  w.Put(R"("strength":)");
  PutNameOrNull(r.strength, names::kStrength, w);
  w.Put(R"(,"month":)");
  PutNames(r.month, names::kMonth, w);
  w.Put(R"(,"day":)");
  PutNames(r.day, names::kDay, w);
  if (!changed) {
    w.Put(R"(,"day_clash":)");
    PutNameOrNull(r.day_clash, names::kClash, w);
  }
  w.Put(R"(,"void":)");
  PutNameOrNull(r.void_class, names::kVoid, w);
  if (!changed) {
    w.Put(r.has_qi ? R"(,"has_qi":true,"shensha":)" : R"(,"has_qi":false,"shensha":)");
    PutNames(r.shensha, names::kShenSha, w);
  }
}

void PutLine(const LineReadings& line, PieceWriter& w) {
  w.Put('{');
  PutBranchFields(line.line, false, w);
  if (line.change) {
    w.Put(R"(,"change":{"flags":)");
    PutNames(line.change->flags, names::kChange, w);
    w.Put(',');
    PutBranchFields(line.change->line, true, w);
    w.Put('}');
  } else {
    w.Put(R"(,"change":null)");
  }
  if (line.hidden) {
    w.Put(R"(,"hidden":{)");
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
  PutNames(r.hexagram, names::kHexagram, w);
  w.Put(R"(,"shensha":{)");
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    if (s != 0) {
      w.Put(',');
    }
    w.Put(names::kShenSha[s]);
    w.Put(':');
    PutString(Branch(r.shensha[s]), w);
  }
  w.Put("}}");
  w.Flush();
}

}  // namespace orvane
