/*
 * Builds the lunar calendar on the first mouse or key press, before the base class handles the
 * event that may open the popup.
 */
#include "ui/date_box.h"

#include "ui/lunar_calendar.h"

namespace orvane::ui {

void DateBox::mousePressEvent(QMouseEvent* event) {
  ensureCalendar();
  QDateEdit::mousePressEvent(event);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
  ensureCalendar();
  QDateEdit::keyPressEvent(event);
}

void DateBox::ensureCalendar() {
  if (!has_calendar_) {
    setCalendarWidget(new LunarCalendar(this));
    has_calendar_ = true;
  }
}

}  // namespace orvane::ui
