/*
 * A combo box whose single item displays the chosen date and whose popup is a calendar in place of
 * a list. showPopup builds the calendar on first use and places it by the box; a click or Enter
 * there reaches pick, which closes it and passes the date to setDate. A date is accepted in
 * setDate alone, which keeps date_ and the text in step.
 */
#include "ui/lunar_date_box.h"

#include <QFrame>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "calendar/lunar.h"
#include "ui/lunar_calendar.h"
#include "ui/qt_text.h"

namespace orvane::ui {

LunarDateBox::LunarDateBox(QDate today, QWidget* parent) : QComboBox(parent), today_(today) {
  setEditable(false);
  // The one item must exist before setDate, which writes its text at index 0.
  addItem(QString());
  setDate(today);
}

LunarCalendar* LunarDateBox::calendar() {
  if (calendar_ == nullptr) {
    popup_ = new QFrame(this, Qt::Popup);
    calendar_ = new LunarCalendar(popup_);
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setDateRange(firstDate(), lastDate());
    // Marks the day given to the box, not the one the calendar read from the clock.
    calendar_->setToday(today_);
    connect(calendar_, &QCalendarWidget::clicked, this, &LunarDateBox::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &LunarDateBox::pick);
  }
  return calendar_;
}

QDate LunarDateBox::firstDate() { return ToQDate(kLunarBoxFirstDate); }

QDate LunarDateBox::lastDate() { return ToQDate(kLunarBoxLastDate); }

bool LunarDateBox::setDate(QDate date) {
  // A refused date leaves the old one and its text in place, and no signal follows.
  if (!date.isValid() || !LunarBoxAccepts(ToCivil(date))) {
    return false;
  }
  date_ = date;
  setItemText(0, QString::fromStdString(LunarDisplayText(ToCivil(date))));
  // Queued, so the signal comes from the event loop after the caller has finished; slots connected
  // right after construction still hear of the first date.
  QMetaObject::invokeMethod(
      this, [this] { emit dateChanged(); }, Qt::QueuedConnection);
  return true;
}

bool LunarDateBox::isPopupVisible() const { return popup_ != nullptr && popup_->isVisible(); }

QDate LunarDateBox::pageDate() const {
  // A box that never held a date (the clock outside the table) opens on the nearest month.
  return date_.isValid() ? date_ : std::clamp(today_, firstDate(), lastDate());
}

void LunarDateBox::showPopup() {
  const QDate page = pageDate();
  // The call to calendar() creates popup_ and calendar_ if needed, so the lines below can use both
  // directly.
  calendar()->setSelectedDate(page);
  calendar_->setCurrentPage(page.year(), page.month());
  popup_->adjustSize();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    const QSize size = popup_->size();
    // If the popup would pass the bottom of the screen it opens above the box: with the box's top
    // at 976 and a popup 250 high, it starts at 726.
    if (at.y() + size.height() > area.bottom()) {
      at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    }
    // The inner max keeps the upper bound from falling below the lower one when the popup is wider
    // than the screen, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
  }
  popup_->move(at);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

void LunarDateBox::hidePopup() {
  if (popup_ != nullptr) {
    popup_->hide();
  }
}

void LunarDateBox::pick(QDate date) {
  hidePopup();
  setDate(date);
}

}  // namespace orvane::ui
