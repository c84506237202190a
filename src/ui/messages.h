// The core's messages as the window shows them: the core and the CLI speak English, the window
// Chinese from end to end, so each kind of message the core gives is told here in Chinese.
#pragma once

#include <QString>
#include <string>

#include "journal/journal.h"

namespace orvane::ui {

// What went wrong with the journal, in Chinese: `message` as journal::Error gives it, `storage`
// whether it is of the file (else of the input). The journal's path stays as it is; a message
// this does not know becomes the general text of its kind, never English.
QString JournalMessage(const std::string& message, bool storage);
QString JournalMessage(const journal::Error& error);

// Why a place or zone cannot be used for a time (CastMomentsResult::error), in Chinese.
QString PlaceMessage(const std::string& message);

}  // namespace orvane::ui
