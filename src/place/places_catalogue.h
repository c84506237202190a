// geonames' Chinese names, read from its gettext catalogues directly: gettext follows the
// process locale and needs that locale installed, and the names are wanted under any locale.
// Used by the build's table writer only.
#pragma once

#include <string>
#include <unordered_map>

namespace orvane {

using Catalogue = std::unordered_map<std::string, std::string>;

// zh_CN's own entries (mostly countries) first, as gettext gives them for zh_CN, and zh's
// (most cities) for the rest. Keys: a city's geonames id, "CC.code" for a province, the country
// code for a country. Missing or damaged files add nothing.
Catalogue ReadChineseCatalogues();

// The translation of `key`, or "".
std::string Translated(const Catalogue& catalogue, const std::string& key);

}  // namespace orvane
