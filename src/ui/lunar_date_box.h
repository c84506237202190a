// 农历日期框1: shows the lunar date of its day ("辛丑年(牛)六月十四 2021-7-23") and picks a
// day from a lunar month grid. It accepts only the days the lunar table covers, and every
// accepted setting reports dateChanged after the running handler has returned.
#pragma once

#include <QComboBox>
#include <QDate>

class QFrame;

namespace orvane::ui {

class LunarCalendar;

class LunarDateBox : public QComboBox {
  Q_OBJECT

 public:
  explicit LunarDateBox(QDate today, QWidget* parent = nullptr);

  QDate date() const { return date_; }
  // Ignored (false) outside 1901-02-19 .. 2048-12-31.
  bool setDate(QDate date);

  static QDate firstDate();
  static QDate lastDate();

  // The picker is made on first use: start-up needs only the display text.
  LunarCalendar* calendar();
  bool isPopupVisible() const;
  // The month the popup opens on: the box's date, else today's nearest the table covers.
  QDate pageDate() const;

  void showPopup() override;
  void hidePopup() override;

 signals:
  // Queued: one per accepted setting, after the code that set the date has returned.
  void dateChanged();

 private:
  void pick(QDate date);

  QDate date_;
  QDate today_;
  QFrame* popup_ = nullptr;
  LunarCalendar* calendar_ = nullptr;
};

}  // namespace orvane::ui
