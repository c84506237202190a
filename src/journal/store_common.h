// What the journal's writers share: the time a change is stamped with and the checks of one
// field. Private to the journal room.
#pragma once

#include <string>
#include <string_view>

#include "text/user_text.h"

namespace orvane::journal::detail {

inline constexpr std::string_view kInsertTag =
    "INSERT OR IGNORE INTO tags (entry, tag) VALUES (?1, ?2)";

// Now, in UTC, as RFC 3339 to the second ("2027-01-04T12:00:00Z").
std::string UtcNow();

// Throws Error(kInput) when `text` breaks the user-text rule, naming `field`.
void CheckText(std::string_view field, std::string_view text, TextShape shape);

// Whether `outcome` is one of the journal's outcome states.
bool IsOutcome(std::string_view outcome);

}  // namespace orvane::journal::detail
