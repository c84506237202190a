// Keys the window adds to Qt's own.
#pragma once

class QPushButton;

namespace orvane::ui {

// Return and Enter press `button` (not null) while it has the focus, as Space does: outside a
// dialog Qt's push buttons take neither.
void PressOnReturn(QPushButton* button);

}  // namespace orvane::ui
