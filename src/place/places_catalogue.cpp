/*
 * Gathers Chinese place names into one map by parsing compiled gettext catalogues directly. Each
 * path in turn is read whole into memory, its byte order found from the first word, and its string
 * pairs added to the shared map, where the first translation of a key stays. The order of the
 * paths therefore decides which one wins. Lookups then read the map alone.
 */
#include "place/places_catalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace orvane {
namespace {

constexpr const char* kChineseCatalogues[] = {"/usr/share/locale/zh_CN/LC_MESSAGES/geonames.mo",
                                              "/usr/share/locale/zh/LC_MESSAGES/geonames.mo"};

uint32_t ReadWord(const std::string& data, std::size_t at, bool swapped) noexcept {
  uint32_t w = 0;
  std::memcpy(&w, data.data() + at, sizeof w);
  return swapped ? __builtin_bswap32(w) : w;
}

// Adds the entries of a GNU .mo file that `out` lacks: a header of 32-bit words, then two
// tables of (length, offset) pairs, the original strings and their translations. Anything out
// of bounds ends the reading.
void ReadCatalogue(const char* path, Catalogue& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (data.size() < 20) {
    return;
  }
  // A file of the other byte order shows the magic number reversed, so a mismatch is first taken
  // for that; the second reading settles whether this is a catalogue at all.
  const bool swapped = ReadWord(data, 0, false) != 0x950412deU;
  if (ReadWord(data, 0, swapped) != 0x950412deU) {
    return;
  }
  const uint64_t count = ReadWord(data, 8, swapped);
  const uint64_t originals = ReadWord(data, 12, swapped);
  const uint64_t translations = ReadWord(data, 16, swapped);
  const auto string_at = [&](uint64_t table, uint64_t i) -> std::optional<std::string> {
    const uint64_t entry = table + 8 * i;
    if (entry + 8 > data.size()) {
      return std::nullopt;
    }
    const uint64_t length = ReadWord(data, entry, swapped);
    const uint64_t offset = ReadWord(data, entry + 4, swapped);
    // Both words are widened to 64 bits, so the sum cannot wrap round and slip past the bound.
    if (offset + length > data.size()) {
      return std::nullopt;
    }
    return data.substr(offset, length);
  };
  for (uint64_t i = 0; i < count; ++i) {
    std::optional<std::string> from = string_at(originals, i);
    std::optional<std::string> to = string_at(translations, i);
    if (!from || !to) {
      break;
    }
    // The empty original is gettext's key for the catalogue's header, which is no name.
    if (!from->empty() && !to->empty()) {
      out.emplace(std::move(*from), std::move(*to));
    }
  }
}

}  // namespace

Catalogue ReadChineseCatalogues() {
  Catalogue zh;
  for (const char* path : kChineseCatalogues) {
    ReadCatalogue(path, zh);
  }
  return zh;
}

std::string Translated(const Catalogue& catalogue, const std::string& key) {
  const auto it = catalogue.find(key);
  return it == catalogue.end() ? std::string() : it->second;
}

}  // namespace orvane
