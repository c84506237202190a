// The window's handlers: the events it watches on its controls, casting, the line selector,
// the chart and the date, time and matter boxes; the controls are made in main_window.cpp.
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "chart/chart.h"
#include "text/number_text.h"
#include "ui/lunar_date_box.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/spin_buttons.h"

namespace orvane::ui {

// ---- Events the window watches on its controls ----

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      // Every focus, whatever brought it: a click into an inactive window arrives as the
      // window's activation.
      if (watched == cast_) {
        castFocused();
      } else if (watched == matter_) {
        matterFocused();
      }
      break;
    case QEvent::InputMethod:
      if (watched == minute_) {
        return true;  // read-only: only its spin changes it
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == lunar_label_) {
        lunarLabelDoubleClicked();
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (watched == hour_ || watched == minute_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
          const bool is_hour = watched == hour_;
          spin(is_hour ? hour_ : minute_, 0, is_hour ? 23 : 59, key == Qt::Key_Up);
          return true;
        }
      }
      break;
    case QEvent::Wheel:
      return wheelOver(watched, static_cast<QWheelEvent*>(event));
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::wheelOver(QObject* watched, QWheelEvent* wheel) {
  QLineEdit* spun = nullptr;
  if (watched == hour_ || watched == hour_spin_) {
    spun = hour_;
  } else if (watched == minute_ || watched == minute_spin_) {
    spun = minute_;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool focused = spun != nullptr ? spun->hasFocus() : widget != nullptr && widget->hasFocus();
  if (!focused) {
    // Not for a control the user is not working in: the wheel goes on to the window.
    wheel->ignore();
    return true;
  }
  if (spun == nullptr) {
    return false;
  }
  // With the focus, a spin steps on the wheel as on the arrow keys, one step a notch.
  constexpr int kNotch = 120;
  wheel_rest_ += wheel->angleDelta().y();
  while (std::abs(wheel_rest_) >= kNotch) {
    const bool up = wheel_rest_ > 0;
    wheel_rest_ += up ? -kNotch : kNotch;
    spin(spun, 0, spun == hour_ ? 23 : 59, up);
  }
  wheel->accept();
  return true;
}

// ---- Casting and modes ----

void MainWindow::castClicked() {
  const int k = state_.cast_count;
  cast_->setText(FromView(CastCaption(k)));
  state_.cast_count = k == 6 ? 1 : k + 1;
  const int s = line_draw_(random_);
  state_.line_states[static_cast<std::size_t>(k)] = s;
  line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(s - 1);
  if (k == 6) {
    // The pause holds back the user's input, which is handled afterwards in its order, while
    // the window still paints and answers the window manager.
    if (cast_pause_ms_ > 0) {
      QEventLoop pause;
      QTimer::singleShot(cast_pause_ms_, &pause, &QEventLoop::quit);
      pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    cast_->setText(FromView(kCastDoneCaption));
    cast_->setEnabled(false);
  }
}

void MainWindow::castFocused() { cast_->setText(FromView(CastCaption(state_.cast_count))); }

void MainWindow::applyLineBoxMode() {
  const bool enabled = !coin_mode_->isChecked() && manual_mode_->isChecked();
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(enabled);
  }
}

void MainWindow::coinModeClicked() {
  applyLineBoxMode();
  cast_->setEnabled(true);
  cast_->setVisible(true);
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setEnabled(false);
    b->setVisible(false);
  }
  arriving_->setEnabled(false);
  for (int k = 1; k <= 6; ++k) {
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(-1);
    // The cleared boxes and the states agree, so a rotation cannot bring old lines back.
    state_.line_states[static_cast<std::size_t>(k)] = kNoLine;
  }
  cast_->setText(FromView(kCastReadyCaption));
  state_.cast_count = 1;
}

void MainWindow::manualModeClicked() {
  cast_->setText(FromView(kCastReadyCaption));
  cast_->setEnabled(true);
  state_.cast_count = 1;
  applyLineBoxMode();
  cast_->setEnabled(false);
  cast_->setVisible(false);
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setVisible(true);
  }
  switch_->setEnabled(true);
  // A selector switched off stays off, so that 停用's caption always tells its state.
  applySelectorEnabled(selector_on_);
}

void MainWindow::lineBoxPicked(int box, int index) {
  if (index < 0 || index > 3) {
    return;
  }
  state_.line_states[static_cast<std::size_t>(LineOfBox(box))] = index + 1;
}

// ---- Line selector ----

void MainWindow::showLineStates() {
  for (int k = 1; k <= 6; ++k) {
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(
        state_.line_states[static_cast<std::size_t>(k)] - 1);
  }
}

void MainWindow::rotate(bool up) {
  int arriving = arriving_->currentIndex() + 1;
  if (up) {
    RotateUp(state_.line_states, arriving);
    arriving_->setCurrentIndex(arriving - 1);
    showLineStates();
  } else {
    RotateDown(state_.line_states, arriving);
    showLineStates();
    arriving_->setCurrentIndex(arriving - 1);
  }
}

void MainWindow::applySelectorEnabled(bool enabled) {
  arriving_->setEnabled(enabled);
  up_->setEnabled(enabled);
  down_->setEnabled(enabled);
}

void MainWindow::selectorSwitchClicked() {
  selector_on_ = !selector_on_;
  switch_->setText(FromView(selector_on_ ? kSelectorOnCaption : kSelectorOffCaption));
  applySelectorEnabled(selector_on_);
}

// ---- The chart ----

ChartRequest MainWindow::boxRequest() const {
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

ChartRequest MainWindow::currentRequest() const {
  ChartRequest request = boxRequest();
  for (const auto& step : request_steps_) {
    step(request);
  }
  return request;
}

void MainWindow::addRequestStep(std::function<void(ChartRequest&)> step) {
  if (step) {
    request_steps_.push_back(std::move(step));
  }
}

void MainWindow::applyLineStates(const LineStates& states) {
  if (!manual_mode_->isChecked()) {
    manual_mode_->click();
  }
  for (int k = 1; k <= 6; ++k) {
    const int item = states[static_cast<std::size_t>(k)] - 1;
    const int index = item >= 0 && item <= 3 ? item : -1;
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(index);
    state_.line_states[static_cast<std::size_t>(k)] = index + 1;
  }
}

void MainWindow::applyRequest(const ChartRequest& request) {
  applyLineStates(request.line_states);
  // The date box first, not followed by the lunar box, which then takes the request's own
  // date; its report (queued) leaves the date box as set here.
  {
    const QSignalBlocker block(date_box_);
    date_box_->setDate(ToQDate(request.date));
  }
  if (lunar_box_->setDate(ToQDate(request.lunar_box_date))) {
    kept_date_ = ToQDate(request.date);
  }
  setEditText(hour_, QString::fromStdString(request.hour_text));
  setEditText(minute_, QString::fromStdString(request.minute_text));
  birth_year_->setEditText(QString::fromStdString(request.birth_year_text));
  gender_->setEditText(QString::fromStdString(request.gender_text));
  matterFocused();  // the typed colour, the hint gone
  setEditText(matter_, QString::fromStdString(request.matter_text));
}

void MainWindow::chartClicked() {
  const ChartStatus status = MakeChartFromRequest(last_chart_, currentRequest());
  if (!status.made) {
    return;
  }
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(!coin_mode_->isChecked());
  }
  output_->clear();
  // The hint goes back only into a box the user is not typing in; a focused box stays empty,
  // and the state follows it.
  if (status.matter_defaulted) {
    if (matter_->hasFocus()) {
      matterTextChanged();
    } else {
      setEditText(matter_, FromView(kDefaultMatter));
    }
  }
  QString text = QString::fromStdString(last_chart_.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  output_->setPlainText(text);
  if (const QDate d = date_box_->date();
      d < LunarDateBox::firstDate() || d > LunarDateBox::lastDate()) {
    ShowNote(QStringLiteral("%1 不在农历表范围（%2 至 %3）内：卦盘中的农历和四柱无法按此日期给出")
                 .arg(d.toString(QStringLiteral("yyyy-MM-dd")),
                      LunarDateBox::firstDate().toString(QStringLiteral("yyyy-MM-dd")),
                      LunarDateBox::lastDate().toString(QStringLiteral("yyyy-MM-dd"))));
  }
  emit chartMade(last_chart_);
}

// ---- Date, time and matter ----

void MainWindow::dateBoxChanged() { lunar_box_->setDate(date_box_->date()); }

void MainWindow::lunarBoxChanged() {
  const QSignalBlocker block(date_box_);
  if (kept_date_.isValid()) {
    // applyRequest set both boxes; the date box keeps the request's date.
    date_box_->setDate(kept_date_);
    kept_date_ = QDate();
    return;
  }
  date_box_->setDateTime(QDateTime(lunar_box_->date(), QTime(23, 59, 59)));
}

void MainWindow::hourTextChanged() {
  state_.hour_number = ReadTruncatedNumber(hour_->text().toStdString());
}

void MainWindow::matterTextChanged() { state_.matter_text = matter_->text().toStdString(); }

void MainWindow::spin(QLineEdit* box, int low, int high, bool up) {
  if (!box->isEnabled() || !box->isVisibleTo(this)) {
    return;
  }
  const int32_t value = SpinStep(box->text().toStdString(), low, high, up);
  setEditText(box, QString::number(value));
  box->selectAll();
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

void MainWindow::lunarLabelDoubleClicked() {
  if (!state_.lunar_box_hidden) {
    lunar_box_->setVisible(false);
    state_.lunar_box_hidden = true;
    lunar_label_->setText(QString());
  } else {
    lunar_box_->setVisible(true);
    state_.lunar_box_hidden = false;
    lunar_label_->setText(QStringLiteral("农历时间："));
  }
}

void MainWindow::refreshTime() {
  // As a user's edits would: the date box reports its change (the lunar box follows), and each
  // box's text-changed handler runs.
  const QDateTime now = clock_();
  date_box_->setDateTime(now);
  setEditText(hour_, QString::number(now.time().hour()));
  setEditText(minute_, QString::number(now.time().minute()));
}

}  // namespace orvane::ui
