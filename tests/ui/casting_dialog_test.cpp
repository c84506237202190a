#include "ui/casting_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <memory>
#include <optional>

#include "ui/main_window.h"
#include "ui/menu_button.h"

namespace orvane::ui {
namespace {

// Hooks over a request of its own, recording what the dialog hands back.
class CastingDialogTest : public ::testing::Test {
 protected:
  CastingDialogTest() {
    request_.date = request_.lunar_box_date = {2001, 1, 11};
    request_.hour_text = std::string("16");
    request_.minute_text = std::string("0");
  }

  CastingHooks Hooks() {
    return {[this] { return request_; }, [this](const LineStates& s) { put_ = s; },
            [this](CastOdds o) { odds_ = o; }, [this] { return odds_; }};
  }

  void Choose(CastingDialog& d, int item, const QString& input) {
    d.wayBox()->setCurrentIndex(item);
    d.inputBox()->setText(input);
  }

  ChartRequest request_;
  std::optional<LineStates> put_;
  CastOdds odds_ = CastOdds::kEvenOdds;
};

// 2001-01-11 16:00 prints 庚辰年腊月十七日 at 申: 泽火革 with the bottom line moving.
TEST_F(CastingDialogTest, TimeCastsFromTheWindowsInputs) {
  CastingDialog d(Hooks());
  Choose(d, 1, {});
  EXPECT_FALSE(d.inputBox()->isEnabled());
  const QString shown = d.preview()->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("年支辰5＋月12＋日17＋时支申9")))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("泽火革"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("初爻（老阳）"))) << shown.toStdString();
  ASSERT_TRUE(d.putButton()->isEnabled());
  // The window's inputs change while the dialog is open: the put reads them anew (23:00 is 子,
  // the day still 十七, so line 5 moves).
  request_.hour_text = std::string("23");
  d.putButton()->click();
  ASSERT_TRUE(put_);
  EXPECT_EQ(*put_,
            (LineStates{0, kYoungYang, kYoungYin, kYoungYang, kYoungYang, kOldYang, kYoungYin}));
}

TEST_F(CastingDialogTest, FacesAndNumbersCastWhatIsTyped) {
  CastingDialog d(Hooks());
  Choose(d, 0, QStringLiteral("012312"));
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("泽水困")));
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("初爻（老阴）、四爻（老阳）")));
  // Full-width commas and spaces are forgiven; 16:00 is 申 (9): (3 + 5 + 9) mod 6 = 5.
  Choose(d, 2, QStringLiteral("3， 5"));
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("火风鼎")))
      << d.preview()->text().toStdString();
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("五爻（老阴）")));
  d.putButton()->click();
  ASSERT_TRUE(put_);
  EXPECT_EQ((*put_)[5], kOldYin);
}

TEST_F(CastingDialogTest, BadInputShowsTheRuleAndPutsNothing) {
  CastingDialog d(Hooks());
  for (const auto& [item, input] :
       std::map<int, QString>{{0, QStringLiteral("01231")}, {2, QStringLiteral("3")}}) {
    Choose(d, item, input);
    EXPECT_FALSE(d.putButton()->isEnabled()) << input.toStdString();
    EXPECT_FALSE(d.preview()->text().isEmpty());
  }
  Choose(d, 0, QStringLiteral("0124"));
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("一背少阳")));
  d.putButton()->click();
  EXPECT_FALSE(put_);
  // The time way on a date the calendar does not cover.
  request_.date = request_.lunar_box_date = {1900, 1, 1};
  Choose(d, 1, {});
  EXPECT_FALSE(d.putButton()->isEnabled());
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("1901-02-19")));
}

TEST_F(CastingDialogTest, OddsFollowTheChoice) {
  CastingDialog d(Hooks());
  const QList<QRadioButton*> buttons = d.findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_TRUE(buttons[0]->isChecked());  // the 1/4 draw by default
  buttons[1]->click();
  EXPECT_EQ(odds_, CastOdds::kThreeCoins);
  odds_ = CastOdds::kEvenOdds;  // set elsewhere while the dialog is hidden
  d.showOdds();
  EXPECT_TRUE(buttons[0]->isChecked());
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (w->isVisibleTo(&d) && (w->focusPolicy() & Qt::TabFocus) != 0) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
  }
}

// What a screen reader does and hears: its Toggle on an odds button sets the odds, as a click
// does; the way box is heard by its name with the way as its value; the result, which a label
// shows, is heard with it.
TEST_F(CastingDialogTest, AScreenReaderSetsTheOddsAndHearsTheWayAndTheResult) {
  CastingDialog d(Hooks());
  d.show();
  QAccessibleInterface* coins =
      QAccessible::queryAccessibleInterface(d.findChildren<QRadioButton*>().at(1));
  ASSERT_NE(coins->actionInterface(), nullptr);
  coins->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(odds_, CastOdds::kThreeCoins);
  QAccessibleInterface* way = QAccessible::queryAccessibleInterface(d.wayBox());
  EXPECT_EQ(way->text(QAccessible::Name), QStringLiteral("起卦方式"));
  EXPECT_EQ(way->text(QAccessible::Value), QStringLiteral("铜钱字背"));
  Choose(d, 0, QStringLiteral("123012"));
  QAccessibleInterface* result = QAccessible::queryAccessibleInterface(d.preview());
  EXPECT_EQ(result->text(QAccessible::Name), QStringLiteral("起卦结果"));
  EXPECT_EQ(result->text(QAccessible::Description), d.preview()->text());
  EXPECT_TRUE(d.preview()->text().contains(QStringLiteral("上卦")))
      << d.preview()->text().toStdString();
}

// Installed in the window at its construction: one 菜单 entry and the shortcut open it, made on
// first use; no control moves.
TEST_F(CastingDialogTest, InstallsWithoutMovingAControl) {
  WindowOptions options;
  options.now = QDateTime(QDate(2021, 7, 23), QTime(7, 5, 9));
  options.seed = 1;
  options.cast_pause_ms = 0;
  MainWindow window(options);
  window.show();
  std::map<QWidget*, QRect> before;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    before[w] = w->geometry();
  }
  QAction* entry = nullptr;
  for (QAction* a : window.menuButton()->entries()->actions()) {
    if (a->text() == QStringLiteral("起卦方式…")) {
      entry = a;
    }
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(window.findChild<CastingDialog*>(), nullptr);
  entry->trigger();
  auto* dialog = window.findChild<CastingDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->hide();
  QApplication::processEvents();
  for (const auto& [w, place] : before) {
    EXPECT_EQ(w->geometry(), place) << w->objectName().toStdString();
  }
  // Opened again, it casts from the window's inputs as they are then.
  dialog->wayBox()->setCurrentIndex(1);
  request_.date = request_.lunar_box_date = {2021, 7, 24};
  request_.hour_text = std::string("10");
  window.applyRequest(request_);
  entry->trigger();
  EXPECT_TRUE(dialog->preview()->text().contains(QStringLiteral("日15")))
      << dialog->preview()->text().toStdString();
  dialog->hide();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QApplication::processEvents();
  QTest::keySequence(&window, QKeySequence(QString::fromLatin1(kCastingDialogKeys)));
  EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace orvane::ui
