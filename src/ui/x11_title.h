// The toolkit never lets an X11 window's title be empty (it falls back to the program's name);
// this clears it on the native window once that exists.
#pragma once

class QWidget;

namespace orvane::ui {

// Does nothing on platforms other than X11.
void ClearNativeTitle(QWidget* window);

}  // namespace orvane::ui
