// 日期框1: a date picker whose popup is the lunar month grid, made on the first popup rather
// than at start-up.
#pragma once

#include <QDateEdit>

namespace orvane::ui {

class DateBox : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ensureCalendar();
  bool has_calendar_ = false;
};

}  // namespace orvane::ui
