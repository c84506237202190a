/*
 * Paints each day of a month calendar as two lines of text, choosing the lower line and the
 * colours itself. QCalendarWidget calls paintCell for a cell, which asks lunarCellText for the
 * lower line and takes its colours from the widget's current palette. Since paintCell does not
 * call the base class, the selection, the fading of other months and the frame around today are
 * all drawn here.
 */
#include "ui/lunar_calendar.h"

#include <QLocale>
#include <QPainter>

#include "calendar/lunar.h"
#include "ui/colours.h"
#include "ui/qt_text.h"

namespace orvane::ui {

LunarCalendar::LunarCalendar(QWidget* parent) : QCalendarWidget(parent) {
  setLocale(QLocale(QLocale::Chinese, QLocale::China));
  setFirstDayOfWeek(Qt::Monday);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  setGridVisible(true);
  // Two text lines per cell.
  setMinimumSize(7 * 42, 6 * 30 + 50);
  // Read once; after this the marked day changes only through setToday().
  today_ = QDate::currentDate();
}

QString LunarCalendar::lunarCellText(QDate date) const {
  const CivilDate civil = ToCivil(date);
  // A solar term is looked up first, so it wins over the month name when both fall on one day.
  if (const std::string_view term = SolarTermOn(civil); !term.empty()) {
    return FromView(term);
  }
  const auto lunar = LunarDateOf(civil);
  if (!lunar) {
    return {};
  }
  return lunar->day == 1 ? FromView(MonthName(civil)) : FromView(DayName(civil));
}

void LunarCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
  painter->save();
  const QPalette& pal = palette();
  const bool selected = date == selectedDate();
  const bool in_month = date.month() == monthShown() && date.year() == yearShown();
  const bool enabled = date >= minimumDate() && date <= maximumDate();
  painter->fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));

  // Every colour read against the cell's ground, in whatever scheme.
  const QColor base = pal.color(QPalette::Base);
  const CalendarColours own = CalendarColoursOn(base);
  QColor day_colour = pal.color(QPalette::Text);
  QColor lunar_colour = own.lunar;
  // The colours are settled in order of rising priority: weekend or faded, then marked, then
  // selected, which overrides them all.
  if (!in_month || !enabled) {
    day_colour = Readable(pal.color(QPalette::Disabled, QPalette::Text), base, kFadedContrast);
    lunar_colour = day_colour;
  } else if (date.dayOfWeek() >= 6) {
    day_colour = own.weekend;
  }
  const QString lunar = lunarCellText(date);
  const CivilDate civil = ToCivil(date);
  const bool marked =
      !SolarTermOn(civil).empty() || LunarDateOf(civil).value_or(LunarDate{}).day == 1;
  if (marked && in_month && enabled) {
    lunar_colour = own.marked;
  }
  if (selected) {
    day_colour = pal.color(QPalette::HighlightedText);
    lunar_colour = day_colour;
  }

  // A cell 31 px high gives half = 15 and two areas of 15 px. The day sits at the bottom of the
  // upper one and the lunar text at the top of the lower one, so the lines meet in the middle.
  const int half = rect.height() / 2;
  const QRect top(rect.left(), rect.top() + 1, rect.width(), half);
  const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half - 1);
  painter->setFont(font());
  painter->setPen(day_colour);
  painter->drawText(top, Qt::AlignHCenter | Qt::AlignBottom, QString::number(date.day()));
  painter->setPen(lunar_colour);
  painter->drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, lunar);

  // Drawn last, over the text's ground, and inset by 1 px so that the 2 px pen stays inside the
  // cell.
  if (date == today_) {
    painter->setPen(QPen(own.today, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

}  // namespace orvane::ui
