// A month grid whose cells show the Gregorian day with the lunar day under it: the month name
// on 初一, a solar term's name on its day. Used by both date pickers of the window.
#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QString>

namespace orvane::ui {

class LunarCalendar : public QCalendarWidget {
  Q_OBJECT

 public:
  explicit LunarCalendar(QWidget* parent = nullptr);

  // What a cell shows under the Gregorian day; empty outside the lunar table.
  QString lunarCellText(QDate date) const;

  // The day marked as today (the clock's date unless a test pins it).
  void setToday(QDate today) { today_ = today; }
  QDate today() const { return today_; }

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

 private:
  QDate today_;
};

}  // namespace orvane::ui
