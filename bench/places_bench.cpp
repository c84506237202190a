// A place query (FindPlace, as --place and the window take a name) against its floor: a linear
// scan of every city's names folded beforehand, the query folded, the equal ones made into
// cities and ordered by population, as the query gives them. The floor makes the same cities;
// the setup checks that it does. Queries are names people type, in both scripts, with
// qualifiers, old names and accents left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "place/place_fold.h"
#include "place/places.h"

namespace {

const char* const kQueries[] = {
    "London",  "成都",         "Sao Paulo", "New York",   "Springfield", "Peking",   "Sydney",
    "Tokyo",   "北京",         "Macau",     "Vancouver",  "伦敦",        "ZURICH",   "Bombay",
    "Paris",   "Los Angeles",  "Moscow",    "Singapore",  "新加坡",      "Saigon",   "Berlin",
    "Kunming", "Portland",     "澳门",      "Washington", "Toronto",     "Shanghai", "上海",
    "Chengdu", "Buenos Aires", "Cairo",     "Lagos"};

struct Folded {
  std::vector<std::vector<std::string>> names;  // each city's English, Chinese and alternate
};

const Folded& FoldedNames() {
  static const Folded folded = [] {
    Folded f;
    for (std::size_t i = 0; i < orvane::CityCount(); ++i) {
      const orvane::City hans = orvane::CityAt(i, orvane::Script::kSimplified);
      const orvane::City hant = orvane::CityAt(i, orvane::Script::kTraditional);
      f.names.push_back({orvane::FoldPlaceName(hans.name), orvane::FoldPlaceName(hans.name_zh),
                         orvane::FoldPlaceName(hant.name_zh)});
    }
    return f;
  }();
  return folded;
}

std::vector<orvane::City> FloorQuery(const char* query) {
  const std::string q = orvane::FoldPlaceName(query);
  std::vector<orvane::City> out;
  const Folded& f = FoldedNames();
  for (std::size_t i = 0; i < f.names.size(); ++i) {
    for (const std::string& name : f.names[i]) {
      if (name == q) {
        out.push_back(orvane::CityAt(i));
        break;
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const orvane::City& a, const orvane::City& b) {
    return a.population > b.population;
  });
  return out;
}

std::vector<orvane::City> Query(const char* query) {
  orvane::PlaceMatch m = orvane::FindPlace(query, orvane::Script::kSimplified, 1000);
  std::vector<orvane::City> out = std::move(m.others);
  if (m.city) {
    out.push_back(*m.city);
  }
  std::stable_sort(out.begin(), out.end(), [](const orvane::City& a, const orvane::City& b) {
    return a.population > b.population;
  });
  return out;
}

// The floor finds the cities the query finds, where the query has no other names to go by
// (old names and Chinese names the scan's three keys also hold).
void CheckSame() {
  for (const char* q : kQueries) {
    const std::vector<orvane::City> a = Query(q);
    const std::vector<orvane::City> b = FloorQuery(q);
    std::size_t found = 0;
    for (const orvane::City& c : b) {
      found += std::any_of(a.begin(), a.end(), [&c](const orvane::City& d) {
        return d.name == c.name && d.latitude == c.latitude && d.zone == c.zone;
      });
    }
    if (found != b.size()) {
      std::fprintf(stderr, "places_bench: the floor found other cities for %s\n", q);
      std::abort();
    }
  }
}

void BM_FindPlace(benchmark::State& state) {
  CheckSame();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Query(kQueries[i++ % std::size(kQueries)]));
  }
}
BENCHMARK(BM_FindPlace);

void BM_FindPlaceFloor(benchmark::State& state) {
  FoldedNames();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloorQuery(kQueries[i++ % std::size(kQueries)]));
  }
}
BENCHMARK(BM_FindPlaceFloor);

}  // namespace
