// Refuses, before QLineEdit takes it in, a paste that would make a box's text longer than a
// limit: QLineEdit inserts and undoes pasted text a character at a time, so a 1 MiB paste that
// its validator refuses still holds the window for more than a second.
#pragma once

#include <QtGlobal>
#include <functional>

class QLineEdit;

namespace orvane::ui {

// Guards Ctrl+V and Shift+Insert, the middle-button paste, the context menu's paste, drops and
// input-method commits on `box` (not null); `refused` hears the length the text would have had.
// The box's validator stays the last word for whatever else sets its text.
void GuardPastes(QLineEdit* box, qsizetype limit, std::function<void(qsizetype)> refused);

}  // namespace orvane::ui
