// A QApplication for the whole test program (offscreen unless a platform is given) and a
// fixture that builds the window at a fixed moment with a fixed cast seed.
#pragma once

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "ui/lunar_date_box.h"
#include "ui/main_window.h"
#include "ui/spin_buttons.h"

namespace orvane::ui::testing {

class WindowTest : public ::testing::Test {
 protected:
  static QDateTime StartTime() { return {QDate(2021, 7, 23), QTime(7, 5, 9)}; }

  void SetUp() override { Open(StartTime()); }
  void TearDown() override { window_.reset(); }

  void Open(const QDateTime& now, uint32_t seed = 4242) {
    window_.reset();
    WindowOptions options;
    options.now = now;
    options.seed = seed;
    options.cast_pause_ms = 0;
    window_ = std::make_unique<MainWindow>(options);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Settle();  // the lunar box's start-up notification
  }

  // Runs whatever the handlers queued.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
    }
  }

  template <typename T>
  T* Get(const char* name) const {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QComboBox* Box(const char* name) const { return Get<QComboBox>(name); }
  QPushButton* Button(const char* name) const { return Get<QPushButton>(name); }
  QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
  QRadioButton* Radio(const char* name) const { return Get<QRadioButton>(name); }
  QPlainTextEdit* Output() const { return Get<QPlainTextEdit>("输出框"); }
  LunarDateBox* LunarBox() const { return Get<LunarDateBox>("农历日期框1"); }
  QDateEdit* DateBox() const { return Get<QDateEdit>("日期框1"); }

  // The six line boxes top to bottom: 爻一 .. 爻六.
  std::array<QComboBox*, 6> LineBoxes() const {
    return {Box("爻一"), Box("爻二"), Box("爻三"), Box("爻四"), Box("爻五"), Box("爻六")};
  }
  std::array<int, 6> LineIndices() const {
    std::array<int, 6> out{};
    const auto boxes = LineBoxes();
    for (std::size_t i = 0; i < 6; ++i) {
      out[i] = boxes[i]->currentIndex();
    }
    return out;
  }

  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  // Wheel notches over `w` (the widget under the pointer) as the window system delivers them:
  // spontaneous, so that they may give focus and propagate to the parents as real ones do.
  static void Wheel(QWidget* w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(w, &wheel);
  }

  // A user's pick in a drop-down list, made with the keyboard as a user can.
  static void Pick(QComboBox* box, int index) {
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
      QTest::keyClick(box, Qt::Key_Down);
    }
  }

  // Typed text that may hold Chinese characters, committed as an input method does.
  static void Type(QWidget* w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
  }

  // Replaces the whole content of a one-line box as a user would.
  static void Retype(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    Type(box, text);
  }

  std::unique_ptr<MainWindow> window_;
};

}  // namespace orvane::ui::testing
