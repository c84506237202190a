// The `analysis` object, written straight into the output: every text is a fixed name from the
// vocabulary or the symbol lists, so nothing needs escaping. A batch writes this object for
// every chart, so the keys and names are joined at compile time into pieces, each looked up by
// a field's value or a few of a set's bits: a branch costs seven block copies.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "readings/json_pieces.h"
#include "readings/quoted_names.inc"
#include "readings/writers.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

using json_pieces::BlockWriter;
using json_pieces::MakePieces;
using json_pieces::Put;
using json_pieces::PutNumber;
using json_pieces::Sink;

// names[i], or null for an index past the names or a value without a name.
template <std::size_t N>
constexpr std::string_view NameOrNull(std::size_t i, const std::array<std::string_view, N>& names) {
  return i < N && !names[i].empty() ? names[i] : std::string_view("null");
}

// The names of the set `bits`, `first` the enum value of bit 0, joined by commas.
template <std::size_t N>
constexpr void JoinNames(std::size_t bits, std::size_t first,
                         const std::array<std::string_view, N>& names, Sink& sink) {
  bool comma = false;
  for (std::size_t b = 0; first + b < N; ++b) {
    if ((bits >> b & 1u) != 0) {
      sink.Put(comma ? "," : "");
      sink.Put(names[first + b]);
      comma = true;
    }
  }
}

// A set of the values named by kNames as a JSON array in two pieces: "[" and the names of the
// values below kLowBits, then the names of the rest, with a comma when both have some, and "]".
template <const auto& kNames, std::size_t kLowBits>
struct SetPieces {
  static constexpr std::size_t kHighBits = kNames.size() - kLowBits;
  static constexpr auto kLow =
      MakePieces<std::size_t{1} << kLowBits, [](std::size_t bits, Sink& sink) {
        sink.Put("[");
        JoinNames(bits, 0, kNames, sink);
      }>();
  // By the high bits, doubled, plus one when the low ones have names.
  static constexpr auto kHigh =
      MakePieces<std::size_t{2} << kHighBits, [](std::size_t i, Sink& sink) {
        sink.Put((i & 1u) != 0 && 1 < i ? "," : "");
        JoinNames(i >> 1, kLowBits, kNames, sink);
        sink.Put("]");
      }>();
  static constexpr std::size_t kLongest = kLow.longest + kHigh.longest;

  static char* PutSet(uint32_t bits, char* p) noexcept {
    const uint32_t low = bits & ((1u << kLowBits) - 1);
    p = Put(p, kLow[low]);
    return Put(p, kHigh[(bits >> kLowBits & ((1u << kHighBits) - 1)) << 1 | (low != 0 ? 1u : 0u)]);
  }
};
using DaySet = SetPieces<names::kDay, 6>;
using ShenShaSet = SetPieces<names::kShenSha, 5>;

// ,"markers":[...] by the set of the four markers.
constexpr std::size_t kMarkerSets = std::size_t{1} << names::kMarker.size();
constexpr auto kMarkerPieces = MakePieces<kMarkerSets, [](std::size_t bits, Sink& sink) {
  sink.Put(R"(,"markers":[)");
  JoinNames(bits, 0, names::kMarker, sink);
  sink.Put("]");
}>();

// The rarer sets, a moving line's changes and the hexagram's labels, name by name.
template <const auto& kNames>
struct NamePieces {
  static constexpr auto kNamesPieces =
      MakePieces<kNames.size(), [](std::size_t i, Sink& sink) { sink.Put(kNames[i]); }>();
  static constexpr std::size_t kLongest = kNames.size() * (kNamesPieces.longest + 1) + 2;

  static char* PutSet(uint32_t bits, char* p) noexcept {
    bits &= (1u << kNames.size()) - 1;
    if (bits == 0) {
      return Put(p, "[]");
    }
    char open = '[';
    do {
      p = Put(p, open);
      p = Put(p, kNamesPieces[static_cast<std::size_t>(std::countr_zero(bits))]);
      bits &= bits - 1;
      open = ',';
    } while (bits != 0);
    return Put(p, ']');
  }
};
using ChangeSet = NamePieces<names::kChange>;
using HexagramSet = NamePieces<names::kHexagram>;

// An enum value as the index of its piece: one past the names is the null one.
template <std::size_t N, class E>
constexpr std::size_t IndexOf(E e, const std::array<std::string_view, N>& /*names*/) noexcept {
  return std::min(static_cast<std::size_t>(e), N);
}

// "strength":S,"month":  by strength; then the month's set and ,"day":
constexpr std::size_t kStrengths = names::kStrength.size() + 1;
constexpr auto kStrengthPieces = MakePieces<kStrengths, [](std::size_t s, Sink& sink) {
  sink.Put(R"("strength":)");
  sink.Put(NameOrNull(s, names::kStrength));
  sink.Put(R"(,"month":)");
}>();
constexpr std::size_t kMonthSets = std::size_t{1} << names::kMonth.size();
constexpr auto kMonthPieces = MakePieces<kMonthSets, [](std::size_t bits, Sink& sink) {
  sink.Put("[");
  JoinNames(bits, 0, names::kMonth, sink);
  sink.Put(R"(],"day":)");
}>();

// After the day's set, for a primary line or a 伏神:
// ,"day_clash":C,"void":V,"has_qi":Q,"shensha":  by clash, void and 有气.
constexpr std::size_t kClashes = names::kClash.size() + 1;
constexpr std::size_t kVoids = names::kVoid.size() + 1;
constexpr auto kTailPieces = MakePieces<kClashes * kVoids * 2, [](std::size_t i, Sink& sink) {
  sink.Put(R"(,"day_clash":)");
  sink.Put(NameOrNull(i / (kVoids * 2), names::kClash));
  sink.Put(R"(,"void":)");
  sink.Put(NameOrNull(i / 2 % kVoids, names::kVoid));
  sink.Put((i & 1u) != 0 ? R"(,"has_qi":true,"shensha":)" : R"(,"has_qi":false,"shensha":)");
}>();
// For a changed line: ,"void":V
constexpr auto kChangedTailPieces = MakePieces<kVoids, [](std::size_t v, Sink& sink) {
  sink.Put(R"(,"void":)");
  sink.Put(NameOrNull(v, names::kVoid));
}>();

// A branch as a JSON string; "" for 0 or any value out of range.
constexpr auto kQuotedBranches = MakePieces<kBranchNames.size(), [](std::size_t b, Sink& sink) {
  sink.Put("\"");
  sink.Put(kBranchNames[b]);
  sink.Put("\"");
}>();
constexpr std::size_t BranchIndex(int b) noexcept {
  return b >= 1 && b <= 12 ? static_cast<std::size_t>(b) : 0;
}

// One member of the shensha object, by 神煞 and branch: "羊刃":"午", after a comma but the first.
constexpr auto kShenShaMembers =
    MakePieces<names::kShenSha.size() * kBranchNames.size(), [](std::size_t i, Sink& sink) {
      const std::size_t s = i / kBranchNames.size();
      sink.Put(s != 0 ? "," : "");
      sink.Put(names::kShenSha[s]);
      sink.Put(":\"");
      sink.Put(kBranchNames[i % kBranchNames.size()]);
      sink.Put("\"");
    }>();

// The most one line of `lines` writes: its own fields, its changed line's and its 伏神's, with
// their keys and braces (under 64 bytes).
constexpr std::size_t kLongestBranch = kStrengthPieces.longest + kMonthPieces.longest +
                                       DaySet::kLongest + kTailPieces.longest +
                                       ShenShaSet::kLongest + kMarkerPieces.longest;
constexpr std::size_t kLongestLine = 2 * kLongestBranch + ChangeSet::kLongest +
                                     kStrengthPieces.longest + kMonthPieces.longest +
                                     DaySet::kLongest + kChangedTailPieces.longest + 64;
// The markers object: its keys, names and quotes (under 64 bytes) and five branches.
constexpr std::size_t kLongestMarkers = 64 + 5 * kQuotedBranches.longest;
// The basis (under 128 bytes); the body's six numbers, the hexagram and the shensha object
// (their keys under 128 bytes).
constexpr std::size_t kLongestNumber = 12;  // ",-2147483648"
constexpr std::size_t kLongestEnd = 6 * kLongestNumber + HexagramSet::kLongest +
                                    names::kShenSha.size() * kShenShaMembers.longest +
                                    kQuotedBranches.longest + kLongestMarkers + 128;
static_assert(kLongestLine <= BlockWriter::kCapacity && kLongestEnd <= BlockWriter::kCapacity);

// strength, month and day; then for a primary line or a 伏神 day_clash, void, has_qi and
// shensha; for a changed line only void.
char* PutBranchFields(const BranchReading& r, bool changed, char* p) noexcept {
  const std::size_t strength = IndexOf(r.strength, names::kStrength);
  p = Put(p, kStrengthPieces[strength]);
  p = Put(p, kMonthPieces[r.month.Bits() & (kMonthSets - 1)]);
  p = DaySet::PutSet(r.day.Bits(), p);
  const std::size_t void_class = IndexOf(r.void_class, names::kVoid);
  if (changed) {
    return Put(p, kChangedTailPieces[void_class]);
  }
  const std::size_t clash = IndexOf(r.day_clash, names::kClash);
  p = Put(p, kTailPieces[(clash * kVoids + void_class) * 2 + (r.has_qi ? 1 : 0)]);
  p = ShenShaSet::PutSet(r.shensha.Bits(), p);
  return Put(p, kMarkerPieces[r.markers.Bits() & (kMarkerSets - 1)]);
}

char* PutLine(const LineReadings& line, char* p) noexcept {
  p = Put(p, '{');
  p = PutBranchFields(line.line, false, p);
  if (line.change) {
    p = Put(p, R"(,"change":{"flags":)");
    p = ChangeSet::PutSet(line.change->flags.Bits(), p);
    p = Put(p, ',');
    p = PutBranchFields(line.change->line, true, p);
    p = Put(p, '}');
  } else {
    p = Put(p, R"(,"change":null)");
  }
  if (line.hidden) {
    p = Put(p, R"(,"hidden":{)");
    p = PutBranchFields(*line.hidden, false, p);
    p = Put(p, '}');
  }
  return Put(p, '}');
}

// The bare names of the day pillar and the void, "" for a value out of range.
constexpr auto kStems =
    MakePieces<kStemNames.size(), [](std::size_t s, Sink& sink) { sink.Put(kStemNames[s]); }>();
constexpr auto kBranches =
    MakePieces<kBranchNames.size(), [](std::size_t b, Sink& sink) { sink.Put(kBranchNames[b]); }>();
constexpr std::size_t StemIndex(int s) noexcept {
  return s >= 1 && s <= 10 ? static_cast<std::size_t>(s) : 0;
}

}  // namespace

void AppendAnalysisJson(const Readings& r, std::string& out) {
  BlockWriter w(out);
  char* p = w.Begin();
  p = w.Room(p, 128);
  p = Put(p, R"({"basis":{"month_branch":)");
  p = Put(p, kQuotedBranches[BranchIndex(r.month_branch)]);
  p = Put(p, R"(,"day":")");
  p = Put(p, kStems[StemIndex(r.day_stem)]);
  p = Put(p, kBranches[BranchIndex(r.day_branch)]);
  p = Put(p, R"(","void":")");
  p = Put(p, kBranches[BranchIndex(r.day_void[0])]);
  p = Put(p, kBranches[BranchIndex(r.day_void[1])]);
  p = Put(p, R"("},"lines":[)");
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    p = w.Room(p, kLongestLine);
    if (i != 0) {
      p = Put(p, ',');
    }
    p = PutLine(r.lines[i], p);
  }
  p = w.Room(p, kLongestEnd);
  p = Put(p, R"(],"body":{"branch":)");
  p = Put(p, kQuotedBranches[BranchIndex(r.body.branch)]);
  p = Put(p, R"(,"lines":[)");
  const int count = std::clamp(r.body.count, 0, static_cast<int>(r.body.lines.size()));
  for (int i = 0; i < count; ++i) {
    if (i != 0) {
      p = Put(p, ',');
    }
    p = PutNumber(p, r.body.lines[static_cast<std::size_t>(i)]);
  }
  p = Put(p, R"(]},"hexagram":)");
  p = HexagramSet::PutSet(r.hexagram.Bits(), p);
  p = Put(p, R"(,"shensha":{)");
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    p = Put(p, kShenShaMembers[s * kBranchNames.size() + BranchIndex(r.shensha[s])]);
  }
  p = Put(p, R"(},"markers":{"驿马":)");
  p = Put(p, kQuotedBranches[BranchIndex(r.markers.horse_branch)]);
  p = Put(p, R"(,"桃花":)");
  p = Put(p, kQuotedBranches[BranchIndex(r.markers.peach_blossom_branch)]);
  p = Put(p, R"(,"日禄":)");
  p = Put(p, kQuotedBranches[BranchIndex(r.markers.prosperity_branch)]);
  p = Put(p, R"(,"贵人":[)");
  p = Put(p, kQuotedBranches[BranchIndex(r.markers.noble_branch1)]);
  p = Put(p, ',');
  p = Put(p, kQuotedBranches[BranchIndex(r.markers.noble_branch2)]);
  p = Put(p, "]}}");
  w.Flush(p);
}

}  // namespace orvane
