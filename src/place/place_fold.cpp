/*
 * Turns a place name into the plain form in which two spellings can be compared byte by byte.
 * FoldPlaceName decomposes the text first, then walks it once, letting Space, Dropped and
 * WrittenOut decide for each code point whether it becomes a space, nothing, or other letters.
 */
#include "place/place_fold.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "text/utf8.h"

namespace orvane {
namespace {

// Letters that no decomposition takes apart.
const char* WrittenOut(gunichar c) noexcept {
  // Holds lower-case letters only, so the caller lowers a code point before asking; Ø gets its "o"
  // through ø.
  switch (c) {
    case 0x00DF:  // ß
      return "ss";
    case 0x00E6:  // æ
      return "ae";
    case 0x0153:  // œ
      return "oe";
    case 0x00F8:  // ø
      return "o";
    case 0x0142:  // ł
      return "l";
    case 0x0111:  // đ
    case 0x00F0:  // ð
      return "d";
    case 0x00FE:  // þ
      return "th";
    case 0x0131:  // ı
      return "i";
    default:
      return nullptr;
  }
}

bool Dropped(gunichar c) noexcept {
  // Dots and the apostrophes names are written with: "St. John's", "Tai’an", "Hawaiʻi".
  return c == '.' || c == '\'' || c == '`' || c == 0x2019 || c == 0x2018 || c == 0x02BB ||
         c == 0x02BC || c == 0x00B4;
}

bool Space(gunichar c) noexcept {
  return c == '-' || c == '_' || c == 0x2010 || c == 0x2013 || g_unichar_isspace(c) != 0;
}

}  // namespace

std::string FoldPlaceName(std::string_view text) {
  // GLib's decomposition needs valid UTF-8, and the loop below stops at the first NUL, which would
  // cut a name short unnoticed.
  if (!IsValidUtf8(text) || text.find('\0') != std::string_view::npos) {
    return {};
  }
  const std::unique_ptr<gchar, decltype(&g_free)> decomposed(
      g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKD), &g_free);
  if (!decomposed) {
    return {};
  }
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (const gchar* p = decomposed.get(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (Space(c)) {
      // A space is only remembered here and written before the next kept character, so leading,
      // trailing and repeated ones vanish: " a - b " gives "a b".
      pending_space = !out.empty();
      continue;
    }
    if (Dropped(c) || g_unichar_combining_class(c) != 0) {
      continue;
    }
    if (pending_space) {
      out += ' ';
      pending_space = false;
    }
    const gunichar lower = g_unichar_tolower(c);
    if (const char* written = WrittenOut(lower)) {
      out += written;
      continue;
    }
    char utf8[6];
    out.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(lower, utf8)));
  }
  return out;
}

std::size_t CodePointCount(std::string_view text) noexcept {
  // Continuation bytes have the form 10xxxxxx; counting the others counts one per code point.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

}  // namespace orvane
