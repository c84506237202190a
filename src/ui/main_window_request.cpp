// MainWindow: the controls read into a chart request and filled from one.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "chart/casting.h"
#include "ui/lunar_date_box.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace orvane::ui {

ChartRequest MainWindow::currentRequest() const {
  // The boxes' items are the line states less one; a box without an item makes no chart.
  ChartRequest request;
  for (int k = 1; k <= 6; ++k) {
    request.line_states[static_cast<std::size_t>(k)] =
        line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->currentIndex() + 1;
  }
  request.date = ToCivil(date_box_->date());
  request.hour_text = hour_->text().toStdString();
  request.minute_text = minute_->text().toStdString();
  request.birth_year_text = birth_year_->currentText().toStdString();
  request.gender_text = gender_->currentText().toStdString();
  request.matter_text = state_.matter_text;
  request.lunar_box_date = ToCivil(lunar_box_->date());
  return request;
}

void MainWindow::applyRequest(const ChartRequest& request) {
  manual_mode_->click();
  for (int k = 1; k <= 6; ++k) {
    const int s = request.line_states[static_cast<std::size_t>(k)];
    const bool valid = s >= 1 && s <= 4;
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(valid ? s - 1 : -1);
    state_.line_states[static_cast<std::size_t>(k)] = valid ? s : kNoLine;
  }
  // The date box first, not followed by the lunar box, which then takes the request's own
  // date; its report (queued) leaves the date box as set here.
  {
    const QSignalBlocker block(date_box_);
    date_box_->setDate(ToQDate(request.date));
  }
  if (lunar_box_->setDate(ToQDate(request.lunar_box_date))) {
    kept_date_ = ToQDate(request.date);
  }
  setEditText(hour_, FromView(request.hour_text));
  setEditText(minute_, FromView(request.minute_text));
  birth_year_->setEditText(FromView(request.birth_year_text));
  gender_->setEditText(FromView(request.gender_text));
  matterFocused();  // the typed colour, and no hint left to clear later
  setEditText(matter_, FromView(request.matter_text));
}

}  // namespace orvane::ui
