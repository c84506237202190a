// Keys, names for a screen reader, and tooltips.
#include <QAccessible>
#include <QToolButton>
#include <functional>

#include "chart/chart.h"
#include "ui/lunar_calendar.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Checks the window from the keyboard's and the screen reader's side: the shortcuts, the tooltips
// that teach them, the accessible names, the captions tied to their boxes and the lunar popup. The
// tests use the base fixture directly and find controls by object name, which stays the same when
// a button's caption changes. Where a shortcut makes a chart, the line boxes are picked first, and
// the result is read from the output box. Two tests need another moment than the fixture's, so
// they build the window anew, one with a clock they can move.
TEST_F(WindowTest, CtrlReturnMakesTheChartFromEveryControl) {
  Click(Radio("手工指定"));
  for (QComboBox* box : LineBoxes()) {
    Pick(box, 1);
  }
  std::vector<QWidget*> focusable;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    // A widget with a focus proxy hands the focus on, and the widget that receives it is judged on
    // its own.
    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
        w->focusProxy() == nullptr) {
      focusable.push_back(w);
    }
  }
  // Guards the loop below: if the filter let too little through, the test would pass having tried
  // almost nothing.
  ASSERT_GT(focusable.size(), 15U);
  for (QWidget* w : focusable) {
    SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
    // Emptied for each control, so that text found afterwards comes from this key press and not
    // from the one before.
    Output()->clear();
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Output()->toPlainText().isEmpty());
  }
  Output()->clear();
  // Enter on the keypad is a key code of its own, apart from Return, and carries the keypad
  // modifier.
  QTest::keyClick(Edit("小时框"), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_FALSE(Output()->toPlainText().isEmpty());
}

TEST_F(WindowTest, F5PutsTheCurrentTimeIntoTheBoxes) {
  QDateTime now(QDate(2024, 2, 10), QTime(23, 7, 30));
  WindowOptions options;
  options.now = StartTime();
  options.seed = 1;
  options.cast_pause_ms = 0;
  // The clock reads the local variable by reference, so assigning to it later moves the window's
  // time without building a new window.
  options.clock = [&now] { return now; };
  // Replaces the window that SetUp opened, because Open has no way to pass a clock.
  window_ = std::make_unique<MainWindow>(options);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  Settle();
  QTest::keyClick(Button("确定按钮"), Qt::Key_F5);
  Settle();
  EXPECT_EQ(DateBox()->date(), QDate(2024, 2, 10));
  EXPECT_EQ(LunarBox()->date(), QDate(2024, 2, 10));  // followed, as after a user's edit
  EXPECT_EQ(Edit("小时框")->text(), "23");
  EXPECT_EQ(Edit("分钟框")->text(), "7");
  EXPECT_EQ(window_->state().hour_number, 23);

  // The chart made now is the command line's for that moment.
  Click(Radio("手工指定"));
  for (QComboBox* box : LineBoxes()) {
    Pick(box, 0);
  }
  Click(Button("确定按钮"));
  ChartRequest request;
  // Entry 0 belongs to 爻临, which is not picked and stays 0; the six picks of item 0 give state 1
  // each.
  request.line_states = {0, 1, 1, 1, 1, 1, 1};
  request.date = {2024, 2, 10};
  request.hour_text = "23";
  request.minute_text = "7";
  // The lunar box followed the date box after F5, so both dates of the request are the same.
  request.lunar_box_date = request.date;
  Chart state;
  ASSERT_TRUE(MakeChartFromRequest(state, request).made);
  QString want = QString::fromStdString(state.text);
  // The chart text ends its lines with CR LF, whereas a text box gives back plain line feeds.
  EXPECT_EQ(Output()->toPlainText(), want.replace(QStringLiteral("\r\n"), "\n"));

  // Same date: only the time boxes change.
  now = QDateTime(QDate(2024, 2, 10), QTime(0, 59));
  QTest::keyClick(Edit("小时框"), Qt::Key_F5);
  // Hours and minutes are shown without a leading zero, so midnight reads "0".
  EXPECT_EQ(Edit("小时框")->text(), "0");
  EXPECT_EQ(Edit("分钟框")->text(), "59");
  EXPECT_EQ(window_->state().hour_number, 0);
}

// Looks only for key words, so a tooltip may be reworded as long as it still names the key or the
// odds.
TEST_F(WindowTest, TooltipsTeachTheKeysAndTheOdds) {
  EXPECT_TRUE(Button("确定按钮")->toolTip().contains("Ctrl+Return"));
  EXPECT_TRUE(DateBox()->toolTip().contains("F5"));
  EXPECT_TRUE(Button("次数")->toolTip().contains("四分之一"));
  EXPECT_TRUE(Button("次数")->toolTip().contains("三枚铜钱"));
  EXPECT_TRUE(Output()->toolTip().contains("滚轮"));
  EXPECT_TRUE(Get<QLabel>("标签6")->toolTip().contains("双击"));
}

// ---- A screen reader's names ----

void Walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit) {
  for (int i = 0; i < iface->childCount(); ++i) {
    if (QAccessibleInterface* child = iface->child(i)) {
      visit(child);
      Walk(child, visit);
    }
  }
}

TEST_F(WindowTest, EveryControlHasANameThatIsNotItsValue) {
  Click(Radio("手工指定"));  // the selector buttons show
  for (QComboBox* box : LineBoxes()) {
    // Gives the line boxes a value, without which the comparison of name and value below would be
    // skipped for them.
    Pick(box, 2);
  }
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window_.get());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->text(QAccessible::Name).isEmpty());
  int named = 0;
  Walk(root, [&](QAccessibleInterface* iface) {
    auto* w = qobject_cast<QWidget*>(iface->object());
    // An interface without a widget behind it, such as an item of a list, gives null here and is
    // passed over too.
    if (w == nullptr || w->window() != window_.get() || !w->isVisible()) {
      return;  // the combo boxes' popup lists, and the output box's scroll bars, never shown
    }
    const QString name = iface->text(QAccessible::Name);
    SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
    EXPECT_FALSE(name.isEmpty());
    const QString value = iface->text(QAccessible::Value);
    if (!value.isEmpty()) {
      EXPECT_NE(name, value);
      // A name that includes the value would be read out twice and would change with each choice.
      EXPECT_FALSE(name.contains(value));
    }
    ++named;
  });
  // Keeps the walk honest: were nearly everything filtered out, the checks inside it would hardly
  // run.
  EXPECT_GT(named, 40);

  struct Spoken {
    const char* control;
    const char* name;
  };
  // The boxes are numbered from the top and the lines of the figure from the bottom, so 爻一 is
  // spoken as the sixth line and 爻六 as the first.
  for (const Spoken& s : {Spoken{"爻一", "爻一（上爻，第六爻）"},
                          {"爻六", "爻六（初爻）"},
                          {"爻临", "时卦（待入爻）"},
                          {"小时框", "小时"},
                          {"分钟框", "分钟"},
                          {"出生年组合框", "出生年"}}) {
    EXPECT_EQ(Get<QWidget>(s.control)->accessibleName(), QString::fromUtf8(s.name)) << s.control;
  }
  EXPECT_EQ(Get<SpinButtons>("小时框旋钮")->upButton()->accessibleName(), "小时加一");
  EXPECT_EQ(Get<SpinButtons>("分钟框旋钮")->downButton()->accessibleName(), "分钟减一");
  for (const char* name : {"上移", "停用", "下移", "次数", "标签6"}) {
    EXPECT_FALSE(Get<QWidget>(name)->accessibleDescription().isEmpty()) << name;
  }
  // The two buttons whose caption tells a state are heard by their caption.
  auto spoken = [](QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  };
  Click(Button("停用"));
  // The button is still found as 停用, its object name, though its caption now says 启用.
  EXPECT_EQ(Button("停用")->text(), "启用");
  EXPECT_EQ(spoken(Button("停用")), "启用");
  Click(Radio("手动摇卦"));
  Click(Button("次数"));
  Click(Button("次数"));
  EXPECT_EQ(Button("次数")->text(), "第二次");
  EXPECT_EQ(spoken(Button("次数")), "第二次");
  EXPECT_EQ(root->role(), QAccessible::Window) << "heard as a frame";
}

TEST_F(WindowTest, LabelsAreBuddiesOfTheBoxesTheyCaption) {
  struct Pair {
    const char* label;
    const char* box;
  };
  // Naming the type in the first entry lets the compiler deduce the type of the whole list.
  for (const Pair& p : {Pair{"标签2", "出生年组合框"},
                        {"标签3", "性别组合框"},
                        {"标签4", "占事编辑框"},
                        {"标签5", "日期框1"},
                        {"标签9", "小时框"},
                        {"标签10", "分钟框"},
                        {"标签7", "次数"},
                        {"标签6", "农历日期框1"},
                        {"标签8", "爻临"}}) {
    EXPECT_EQ(Get<QLabel>(p.label)->buddy(), Get<QWidget>(p.box)) << p.label;
  }
  // A screen reader finds the caption through the box.
  QAccessibleInterface* hour = QAccessible::queryAccessibleInterface(Edit("小时框"));
  // Asks for the objects that label this box; the buddy set on 标签9 is what provides the relation.
  const auto labelled = hour->relations(QAccessible::Label);
  ASSERT_EQ(labelled.size(), 1);
  EXPECT_EQ(labelled.front().first->object(), Get<QLabel>("标签9"));
}

// ---- The lunar popup with the clock outside the calendar ----

TEST_F(WindowTest, LunarPopupOpensOnTheNearestMonthTheCalendarCovers) {
  struct Case {
    QDate clock;
    int year;
    int month;
  };
  // One clock lies after the calendar's last month and one before its first, so each must be
  // brought to the nearer end.
  for (const Case& c : {Case{QDate(2060, 5, 1), 2048, 12}, Case{QDate(1900, 3, 3), 1901, 2}}) {
    SCOPED_TRACE(c.clock.toString(Qt::ISODate).toStdString());
    Open(QDateTime(c.clock, QTime(9, 0)));
    LunarDateBox* lunar = LunarBox();
    EXPECT_FALSE(lunar->date().isValid());
    lunar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lunar, Qt::Key_F4);
    ASSERT_TRUE(lunar->isPopupVisible());
    EXPECT_EQ(lunar->calendar()->yearShown(), c.year);
    EXPECT_EQ(lunar->calendar()->monthShown(), c.month);
    // The page shows lunar days, not a blank grid.
    EXPECT_FALSE(lunar->calendar()->lunarCellText(QDate(c.year, c.month, 20)).isEmpty());
    // Closed before the next round, in which Open destroys this window.
    lunar->hidePopup();
  }
}

}  // namespace
}  // namespace orvane::ui::testing
