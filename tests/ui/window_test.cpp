/*
 * Drives a real main window through synthetic mouse, keyboard and input-method events, then
 * compares widgets, the window's state struct and the chart text with what a user should see. The
 * fixture opens each window at 2021-07-23 07:05:09 with a fixed seed and no cast pause, so
 * start-up values and casts are repeatable. Lines are numbered from the bottom while boxes are
 * indexed from the top, and a line state is the box's item index plus one, with 0 for no line.
 * Handlers that queue work need a Settle() before their effect is checked. The chart tests at the
 * end run the command-line program with the same inputs and demand identical text.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QToolButton>

#include "chart/casting.h"
#include "chart/chart.h"
#include "tables/symbols.h"
#include "ui/colours.h"
#include "ui/lunar_calendar.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Compared with the text in the box; the state's matter_text is a UTF-8 string and is compared
// with kDefaultMatter instead.
const QString kHint = QStringLiteral("默认心中所想的事情");

// Takes an item index 0 to 3, not a line state 1 to 4, and does no range check, so an empty box's
// -1 must not be passed. The length goes along because a string_view need not end in a null.
QString Item(int index) {
  const std::string_view item = kLineItems[static_cast<std::size_t>(index)];
  return QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
}

// Reads the Active group by name, so the answer does not depend on whether the window is active or
// the widget enabled at that moment.
QColor TextColour(QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text); }

// ---- Start-up ----

struct ControlRow {
  // Object name, by which the widget is looked up.
  const char* name;
  // Class name with its namespace, as the widget's meta-object reports it.
  const char* kind;
  // Left, top, width and height in the window's client coordinates.
  QRect place;
  const char* text;  // caption or content; nullptr where there is none
  bool enabled;      // after the window-created step
  bool visible;
};

// The table is the layout's specification: a control that moves, changes class or starts with
// another text must be changed here too. An empty string and nullptr differ: "" demands an empty
// content, while nullptr skips the content check for controls whose text is checked elsewhere or
// left open.
TEST_F(WindowTest, EveryControlStandsWhereTheTableSays) {
  const ControlRow rows[] = {
      {"标签1", "QLabel", {167, 3, 273, 24}, "【六爻】Orvane V2.1", true, true},
      {"标签2", "QLabel", {7, 30, 49, 20}, "出生年：", false, true},
      {"出生年组合框", "orvane::ui::ComboBox", {55, 31, 49, 20}, "1974", true, true},
      {"标签3", "QLabel", {112, 30, 32, 20}, "性别：", true, true},
      {"性别组合框", "orvane::ui::ComboBox", {148, 31, 38, 20}, "男", true, true},
      {"标签4", "QLabel", {198, 30, 40, 20}, "占事：", true, true},
      {"占事编辑框", "QLineEdit", {240, 31, 272, 18}, "默认心中所想的事情", true, true},
      {"标签5", "QLabel", {23, 55, 104, 24}, "起卦时间（公历）：", true, true},
      {"日期框1", "QDateEdit", {136, 56, 112, 20}, nullptr, true, true},
      {"小时框", "QLineEdit", {264, 56, 16, 20}, "7", true, true},
      {"标签9", "QLabel", {300, 54, 16, 24}, "时", true, true},
      {"分钟框", "QLineEdit", {315, 56, 17, 20}, "5", true, true},
      {"标签10", "QLabel", {353, 55, 16, 24}, "分", true, true},
      {"标签12", "QLabel", {352, 73, 184, 24}, nullptr, true, true},
      {"标签11", "QLabel", {23, 74, 64, 32}, "起卦方式：", true, true},
      {"手动摇卦", "orvane::ui::RadioButton", {132, 76, 75, 24}, "手动摇卦", true, true},
      {"手工指定", "orvane::ui::RadioButton", {206, 79, 73, 16}, "手工指定", true, true},
      {"标签7", "QLabel", {8, 101, 32, 24}, "摇卦：", true, true},
      {"次数", "QPushButton", {42, 101, 65, 24}, "开始摇卦", true, true},
      {"确定按钮", "QPushButton", {120, 101, 65, 24}, "确定", true, true},
      {"标签6", "QLabel", {200, 104, 56, 16}, "农历时间：", true, true},
      {"农历日期框1", "orvane::ui::LunarDateBox", {266, 99, 214, 24}, nullptr, true, true},
      {"上移", "QPushButton", {8, 128, 34, 24}, "上移", false, false},
      {"停用", "QPushButton", {41, 128, 34, 24}, "停用", false, false},
      {"下移", "QPushButton", {74, 128, 34, 24}, "下移", false, false},
      {"输出框", "QPlainTextEdit", {120, 129, 432, 199}, "", true, true},
      {"爻一", "orvane::ui::ComboBox", {7, 153, 105, 20}, "", false, true},
      {"爻二", "orvane::ui::ComboBox", {7, 171, 105, 20}, "", false, true},
      {"爻三", "orvane::ui::ComboBox", {7, 189, 105, 20}, "", false, true},
      {"爻四", "orvane::ui::ComboBox", {7, 207, 105, 20}, "", false, true},
      {"爻五", "orvane::ui::ComboBox", {7, 225, 105, 20}, "", false, true},
      {"爻六", "orvane::ui::ComboBox", {7, 243, 105, 20}, "", false, true},
      {"标签8", "QLabel", {8, 267, 80, 16}, "时卦：", true, true},
      {"爻临", "orvane::ui::ComboBox", {7, 285, 104, 20}, "", false, true},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto* w = Get<QWidget>(row.name);
    ASSERT_NE(w, nullptr);
    // A widget's geometry is relative to its parent, so the rectangles below mean window
    // coordinates only while the window itself is the parent.
    EXPECT_EQ(w->parentWidget(), window_.get());
    EXPECT_STREQ(w->metaObject()->className(), row.kind);
    EXPECT_EQ(w->geometry(), row.place);
    EXPECT_EQ(w->isEnabled(), row.enabled);
    EXPECT_EQ(w->isVisible(), row.visible);
    if (row.text == nullptr) {
      continue;
    }
    const QString want = QString::fromUtf8(row.text);
    if (auto* l = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(l->text(), want);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), want);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      EXPECT_EQ(e->text(), want);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      EXPECT_EQ(c->currentText(), want);
      // Even the boxes that show a text at start-up, 1974 and 男, have no item selected: the text
      // was put in without choosing from the list.
      EXPECT_EQ(c->currentIndex(), -1);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      EXPECT_EQ(p->toPlainText(), want);
    }
  }
}

TEST_F(WindowTest, WindowIsFixedCentredUntitledAndClosable) {
  EXPECT_EQ(window_->size(), QSize(kClientWidth, kClientHeight));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_TRUE(window_->windowTitle().isEmpty());
  const Qt::WindowFlags flags = window_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window_->windowType(), Qt::Window);
  // The available area leaves out panels and task bars, so the window is centred in what remains
  // of the screen.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint centre = window_->geometry().center();
  // The window manager's frame (none offscreen) moves the client by a few pixels at most.
  EXPECT_NEAR(centre.x(), area.center().x(), 4);
  EXPECT_NEAR(centre.y(), area.center().y(), 14);
}

TEST_F(WindowTest, StartUpFillsTheBoxesFromTheClock) {
  EXPECT_EQ(Edit("小时框")->text(), "7");  // not "07"
  EXPECT_EQ(Edit("分钟框")->text(), "5");
  EXPECT_EQ(DateBox()->date(), QDate(2021, 7, 23));
  EXPECT_EQ(Edit("占事编辑框")->text(), kHint);
  // The hint is grey, lighter than typed text, and still reads at kFadedContrast as a colour.
  const QColor hint = TextColour(Edit("占事编辑框"));
  const QColor base = Edit("占事编辑框")->palette().color(QPalette::Base);
  EXPECT_EQ(hint.red(), hint.green());
  EXPECT_EQ(hint.green(), hint.blue());
  // Needs a scheme whose normal text is dark: with light text there would be no room for a hint 50
  // steps lighter.
  EXPECT_GT(hint.lightness(), QApplication::palette().color(QPalette::Text).lightness() + 50);
  EXPECT_GE(ContrastRatio(hint, base), kFadedContrast);
  EXPECT_EQ(Box("性别组合框")->currentText(), "男");
  EXPECT_EQ(Box("性别组合框")->currentIndex(), -1);
  EXPECT_EQ(Box("性别组合框")->count(), 2);
  QComboBox* birth = Box("出生年组合框");
  EXPECT_EQ(birth->currentText(), "1974");
  EXPECT_EQ(birth->currentIndex(), -1);
  // The years 1930 to 2038 inclusive: 2038 - 1930 + 1 = 109 items, the last at index 108.
  ASSERT_EQ(birth->count(), 109);
  EXPECT_EQ(birth->itemText(0), "1930");
  EXPECT_EQ(birth->itemText(108), "2038");
  EXPECT_TRUE(Radio("手动摇卦")->isChecked());
  EXPECT_FALSE(Radio("手工指定")->isChecked());
  EXPECT_EQ(LunarBox()->date(), QDate(2021, 7, 23));
  for (QComboBox* box : LineBoxes()) {
    ASSERT_EQ(box->count(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(box->itemText(i), Item(i));
    }
    EXPECT_FALSE(box->isEditable());
  }
  EXPECT_TRUE(Box("出生年组合框")->isEditable());
  EXPECT_TRUE(Box("性别组合框")->isEditable());

  const ui::WindowState& s = window_->state();
  // The count is the number of the coming cast, not of the casts made, so it starts at 1.
  EXPECT_EQ(s.cast_count, 1);
  EXPECT_EQ(s.hour_number, 7);
  EXPECT_EQ(s.matter_text, kDefaultMatter);
  EXPECT_EQ(s.opened_at, (DateTime{{2021, 7, 23}, 7, 5, 9}));
  // Seven entries for six lines: the tests use indices 1 to 6, so a line's number is its index.
  // Zero means that the line has not been chosen.
  EXPECT_EQ(s.line_states, (std::array<int, 7>{}));
  EXPECT_EQ(s.lunar_box_hidden, 0);
}

TEST_F(WindowTest, MidnightGivesZeroHourAndMinute) {
  // Replaces the window SetUp made. Zero is the value at risk here, since it could be mistaken for
  // a missing time and shown as an empty box.
  Open(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  EXPECT_EQ(Edit("小时框")->text(), "0");
  EXPECT_EQ(Edit("分钟框")->text(), "0");
  EXPECT_EQ(window_->state().hour_number, 0);
}

TEST_F(WindowTest, LunarBoxReportsTodayOnceStartUpHasReturned) {
  // Builds the window by hand because Open() settles the event queue, and the state before the
  // queued notification is what this test needs to see.
  window_.reset();
  WindowOptions options;
  options.now = StartTime();
  options.cast_pause_ms = 0;
  window_ = std::make_unique<MainWindow>(options);
  // The notification is queued: the date box still holds the start-up moment.
  EXPECT_EQ(DateBox()->dateTime(), StartTime());
  Settle();
  // The day is unchanged but the time has become the day's last second, which shows that the date
  // came back from the lunar box and was not simply left alone.
  EXPECT_EQ(DateBox()->dateTime(), QDateTime(QDate(2021, 7, 23), QTime(23, 59, 59)));
}

TEST_F(WindowTest, ChartWithoutAllSixLinesDoesNothing) {
  Click(Button("确定按钮"));
  EXPECT_TRUE(Output()->toPlainText().isEmpty());
  EXPECT_EQ(window_->chart().text, "");
  // Five of six lines chosen: still nothing, and the boxes keep their enabled state.
  Click(Radio("手工指定"));
  // Index 0 is 爻一, the top line, so the loop below leaves 爻六, the bottom line, empty.
  const auto boxes = LineBoxes();
  for (std::size_t i = 0; i < 5; ++i) {
    Pick(boxes[i], 0);
  }
  Click(Button("确定按钮"));
  EXPECT_TRUE(Output()->toPlainText().isEmpty());
  for (QComboBox* box : boxes) {
    EXPECT_TRUE(box->isEnabled());
  }
}

// ---- Casting ----

TEST_F(WindowTest, SixCastsFillFromTheBottomUp) {
  QPushButton* cast = Button("次数");
  CastRandom reference;
  // Must be the default seed of Open(). The reference generator then yields the window's own
  // sequence, provided each click makes exactly one draw.
  Seed(reference, 4242);
  const char* captions[] = {"第一次", "第二次", "第三次", "第四次", "第五次", "第六次"};
  const auto boxes = LineBoxes();
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    Click(cast);
    const int s = DrawEvenOddsLineState(reference);
    // After cast k the coming one is k + 1, but the sixth wraps the count back to 1 rather than
    // leaving it at 7.
    const int expected_count = k == 6 ? 1 : k + 1;
    EXPECT_EQ(window_->state().cast_count, expected_count);
    EXPECT_EQ(window_->state().line_states[static_cast<std::size_t>(k)], s);
    // Cast 1 lands in 爻六 at index 5 and cast 6 in 爻一 at index 0. The box shows the state less one:
    // state 3 selects item 2.
    EXPECT_EQ(boxes[static_cast<std::size_t>(BoxOfLine(k))]->currentIndex(), s - 1);
    // Boxes above the cast line are still empty.
    for (int above = k + 1; above <= 6; ++above) {
      EXPECT_EQ(boxes[static_cast<std::size_t>(BoxOfLine(above))]->currentIndex(), -1);
    }
    if (k < 6) {
      // The caption names the cast just made; the sixth is left out because its caption has
      // already given way to 结束 when the click returns.
      EXPECT_EQ(cast->text(), captions[k - 1]);
      EXPECT_TRUE(cast->isEnabled());
    }
  }
  EXPECT_EQ(cast->text(), "结束");
  EXPECT_FALSE(cast->isEnabled());
  for (QComboBox* box : boxes) {
    EXPECT_FALSE(box->isEnabled());
  }
}

TEST_F(WindowTest, SixthCastBlocksForTheDefaultPause) {
  // The fixture sets the pause to 0 to keep the other tests fast, so the real value has to be put
  // back here.
  window_->setCastPause(kCastPauseMs);
  EXPECT_EQ(kCastPauseMs, 800);
  QPushButton* cast = Button("次数");
  for (int k = 1; k <= 5; ++k) {
    Click(cast);
  }
  // Timing starts after the fifth cast, so only the sixth is measured. The click returns once the
  // pause is over, and the 5 ms below 800 allow for coarse timers.
  QElapsedTimer timer;
  timer.start();
  Click(cast);
  EXPECT_GE(timer.elapsed(), 795);
  EXPECT_EQ(cast->text(), "结束");
  EXPECT_FALSE(cast->isEnabled());
}

TEST_F(WindowTest, CoinModeAfterThreeCastsClearsAndRestarts) {
  QPushButton* cast = Button("次数");
  for (int k = 0; k < 3; ++k) {
    Click(cast);
  }
  // 手动摇卦 is already checked, so nothing toggles; the click alone must clear the lines. A handler
  // tied to the checked state changing would miss this case.
  Click(Radio("手动摇卦"));
  EXPECT_EQ(LineIndices(), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(cast->text(), "开始摇卦");
  EXPECT_EQ(window_->state().cast_count, 1);
  EXPECT_EQ(window_->state().line_states, (std::array<int, 7>{}));
  Click(cast);
  EXPECT_EQ(cast->text(), "第一次");
  // The first cast after the reset lands in the bottom box again, not in 爻三 where the fourth cast
  // would have gone.
  EXPECT_NE(Box("爻六")->currentIndex(), -1);
  EXPECT_EQ(Box("爻五")->currentIndex(), -1);
}

TEST_F(WindowTest, ManualModeKeepsCastLinesAndReturnRestarts) {
  QPushButton* cast = Button("次数");
  for (int k = 0; k < 3; ++k) {
    Click(cast);
  }
  const auto before = LineIndices();
  Click(Radio("手工指定"));
  EXPECT_FALSE(cast->isVisible());
  EXPECT_FALSE(cast->isEnabled());
  EXPECT_EQ(cast->text(), "开始摇卦");
  EXPECT_EQ(window_->state().cast_count, 1);
  // Going to manual mode resets the counter but keeps the lines, so a user can complete a
  // half-cast figure by hand. Going back to coin mode, further down, clears them.
  EXPECT_EQ(LineIndices(), before);
  // Three casts filled 爻六, 爻五 and 爻四, indices 5, 4 and 3, so the upper three are still empty.
  EXPECT_EQ(before[0], -1);
  EXPECT_EQ(before[1], -1);
  EXPECT_EQ(before[2], -1);
  EXPECT_NE(before[3], -1);
  EXPECT_NE(before[5], -1);
  for (QComboBox* box : LineBoxes()) {
    EXPECT_TRUE(box->isEnabled());
  }
  for (const char* name : {"上移", "停用", "下移"}) {
    EXPECT_TRUE(Button(name)->isVisible()) << name;
    EXPECT_TRUE(Button(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Box("爻临")->isEnabled());

  Click(Radio("手动摇卦"));
  EXPECT_TRUE(cast->isVisible());
  EXPECT_TRUE(cast->isEnabled());
  EXPECT_EQ(LineIndices(), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
  for (QComboBox* box : LineBoxes()) {
    EXPECT_FALSE(box->isEnabled());
  }
  for (const char* name : {"上移", "停用", "下移"}) {
    EXPECT_FALSE(Button(name)->isVisible()) << name;
  }
  // The arriving box is only disabled in coin mode, whereas the three buttons beside it are
  // hidden.
  EXPECT_FALSE(Box("爻临")->isEnabled());
  EXPECT_TRUE(Box("爻临")->isVisible());
  Click(cast);
  EXPECT_EQ(cast->text(), "第一次");
}

TEST_F(WindowTest, FocusShowsTheComingCast) {
  QPushButton* cast = Button("次数");
  cast->setFocus(Qt::TabFocusReason);
  // Focus changes the caption to the coming cast but casts nothing: the count is still 1 and the
  // first click then leaves the same caption.
  EXPECT_EQ(cast->text(), "第一次");
  Click(cast);
  Click(cast);
  EXPECT_EQ(cast->text(), "第二次");
  Button("确定按钮")->setFocus(Qt::TabFocusReason);
  // Losing focus leaves the caption alone; it changes only when the button gains focus again.
  EXPECT_EQ(cast->text(), "第二次");
  // Shift+Tab reaches 次数 because it stands directly before 确定按钮 in the tab order; inserting a
  // control between them would break this step.
  QTest::keyClick(Button("确定按钮"), Qt::Key_Backtab);
  ASSERT_TRUE(cast->hasFocus());
  EXPECT_EQ(cast->text(), "第三次");
  // Two casts were made, so the coming one is 3; the focus changes in between must not have
  // advanced the count.
  EXPECT_EQ(window_->state().cast_count, 3);
}

TEST_F(WindowTest, ReactivatedWindowGivesTheCastButtonItsFocusAgain) {
  QPushButton* cast = Button("次数");
  Click(cast);
  Click(cast);
  ASSERT_TRUE(cast->hasFocus());
  // Another window takes the front, then this one comes back with 次数 still focused.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // The button kept its place as focus widget, yet activation sends it a new focus-in event. That
  // event alone moves the caption from 第二次 to 第三次, with no click.
  ASSERT_TRUE(cast->hasFocus());
  EXPECT_EQ(cast->text(), "第三次");
}

TEST_F(WindowTest, PickInManualModeSetsTheLineState) {
  Click(Radio("手工指定"));
  Pick(Box("爻三"), 3);
  EXPECT_EQ(Box("爻三")->currentText(), Item(3));
  EXPECT_EQ(window_->state().line_states[4], 4);
  Pick(Box("爻一"), 1);
  EXPECT_EQ(window_->state().line_states[6], 2);
}

// ---- Line selector ----

class SelectorTest : public WindowTest {
 protected:
  void SetUp() override {
    // The base SetUp must come first, since it creates the window whose radio button is clicked
    // next. Manual mode is needed because the line boxes are disabled in coin mode.
    WindowTest::SetUp();
    Click(Radio("手工指定"));
  }
  // Item indices of 爻一 .. 爻六 and 爻临 (-1 = none), picked as a user does.
  void PickColumn(std::array<int, 6> lines, int arriving) {
    const auto boxes = LineBoxes();
    for (std::size_t i = 0; i < 6; ++i) {
      // Pick() can only select an item, never clear one, so -1 means leave the box as it is. It
      // stands for an empty box only on one that nothing has filled yet.
      if (lines[i] >= 0) {
        Pick(boxes[i], lines[i]);
      }
    }
    if (arriving >= 0) {
      Pick(Box("爻临"), arriving);
    }
  }
  std::array<int, 7> Column() const {
    std::array<int, 7> out{};
    const auto lines = LineIndices();
    std::copy(lines.begin(), lines.end(), out.begin());
    // 爻临 goes last, below 爻六, which makes the array the ring in the order in which the buttons
    // rotate it.
    out[6] = Box("爻临")->currentIndex();
    return out;
  }
};

TEST_F(SelectorTest, OnePressMovesEveryBox) {
  struct Case {
    const char* button;
    std::array<int, 7> want;
  };
  const Case cases[] = {
      {"上移", {1, 2, 3, 0, 1, 2, 0}},
      {"下移", {2, 0, 1, 2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case needs a fresh window, or the second would start from the first one's rotated
    // column. A new window opens in coin mode, hence the second click on the radio button.
    Open(StartTime());
    Click(Radio("手工指定"));
    PickColumn({0, 1, 2, 3, 0, 1}, 2);
    // From 0 1 2 3 0 1 with 2 arriving, 上移 gives every box its lower neighbour's item, 爻六 the
    // arriving 2, and 爻临 the old top 0. 下移 runs the other way: 爻一 takes the 2 and 爻临 the old
    // bottom 1.
    Click(Button(c.button));
    EXPECT_EQ(Column(), c.want);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(window_->state().line_states[static_cast<std::size_t>(LineOfBox(i))],
                c.want[i] + 1);
    }
  }
}

TEST_F(SelectorTest, SevenPressesOrUpThenDownRestore) {
  PickColumn({0, 1, 2, 3, 0, 1}, 3);
  const auto start = Column();
  for (const char* button : {"上移", "下移"}) {
    // Six line boxes and the arriving box form a ring of seven, so seven steps one way bring every
    // item home.
    for (int i = 0; i < 7; ++i) {
      Click(Button(button));
    }
    EXPECT_EQ(Column(), start) << button;
  }
  Click(Button("上移"));
  // Guards the check after it: two buttons that did nothing would also leave the column unchanged.
  EXPECT_NE(Column(), start);
  Click(Button("下移"));
  EXPECT_EQ(Column(), start);
}

TEST_F(SelectorTest, EmptyArrivingLineBlocksTheChart) {
  PickColumn({0, 1, 2, 3, 0, 1}, -1);
  Click(Button("确定按钮"));
  const QString chart = Output()->toPlainText();
  // The arriving box is empty here and the chart is still drawn, because only the six lines count.
  // It blocks the chart only once a rotation has carried the gap into 爻六.
  ASSERT_FALSE(chart.isEmpty());
  Click(Button("上移"));
  EXPECT_EQ(Box("爻六")->currentIndex(), -1);
  EXPECT_EQ(Box("爻临")->currentIndex(), 0);  // the old top line
  EXPECT_EQ(Output()->toPlainText(), chart);  // rotations never redraw
  // Emptied first, so that an old chart left standing cannot be mistaken for a new one.
  Output()->clear();
  Click(Button("确定按钮"));
  EXPECT_TRUE(Output()->toPlainText().isEmpty());
  Pick(Box("爻六"), 1);
  Click(Button("确定按钮"));
  EXPECT_FALSE(Output()->toPlainText().isEmpty());
}

TEST_F(SelectorTest, SwitchTurnsTheSelectorOffAndOn) {
  QPushButton* sw = Button("停用");
  Click(sw);
  EXPECT_EQ(sw->text(), "启用");
  EXPECT_FALSE(window_->selectorOn());
  // The switch has to stay enabled while the selector is off, as it is the only way shown here to
  // turn it on again.
  EXPECT_TRUE(sw->isEnabled());
  for (QWidget* w : {static_cast<QWidget*>(Box("爻临")), static_cast<QWidget*>(Button("上移")),
                     static_cast<QWidget*>(Button("下移"))}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(w->isVisible());
  }
  Click(sw);
  EXPECT_EQ(sw->text(), "停用");
  for (QWidget* w : {static_cast<QWidget*>(Box("爻临")), static_cast<QWidget*>(Button("上移")),
                     static_cast<QWidget*>(Button("下移"))}) {
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
}

TEST_F(SelectorTest, ModeChangesKeepASwitchedOffSelectorOff) {
  Click(Button("停用"));
  Click(Radio("手动摇卦"));
  // The button is hidden in coin mode, but its caption still has to carry the off state over to
  // the next manual mode.
  EXPECT_EQ(Button("停用")->text(), "启用");
  Click(Radio("手工指定"));
  EXPECT_EQ(Button("停用")->text(), "启用");
  EXPECT_TRUE(Button("停用")->isEnabled());
  EXPECT_FALSE(Box("爻临")->isEnabled());
  EXPECT_FALSE(Button("上移")->isEnabled());
  EXPECT_FALSE(Button("下移")->isEnabled());
  Click(Button("停用"));
  EXPECT_EQ(Button("停用")->text(), "停用");
  EXPECT_TRUE(Button("上移")->isEnabled());
}

TEST_F(SelectorTest, RotationsLeaveCastCountAndModeAlone) {
  PickColumn({0, 1, 2, 3, 0, 1}, 2);
  Click(Button("上移"));
  Click(Button("下移"));
  EXPECT_EQ(window_->state().cast_count, 1);
  EXPECT_TRUE(Radio("手工指定")->isChecked());
  EXPECT_TRUE(Output()->toPlainText().isEmpty());
}

TEST_F(SelectorTest, EnteringCoinModeForgetsTheOldLines) {
  PickColumn({0, 1, 2, 3, 0, 1}, 2);
  Click(Radio("手动摇卦"));
  Click(Radio("手工指定"));
  Click(Button("上移"));
  // Only the arriving line enters; the cleared boxes bring nothing back.
  EXPECT_EQ(Column(), (std::array<int, 7>{-1, -1, -1, -1, -1, 2, -1}));
}

// ---- Date, time and matter ----

TEST_F(WindowTest, HourTextReadsAsATruncatedNumber) {
  struct Case {
    const char* text;
    int32_t hour;
  };
  // Reads the leading number and cuts it toward zero: 7.9 is 7 and -0.5 is 0. Blanks before it and
  // text after it are ignored, full-width digits count, and text without a number is 0. There is
  // no limit to 0..23, so 25 and -3 stay as typed.
  const Case cases[] = {{"7", 7}, {"07", 7},  {"7.9", 7},   {"-0.5", 0}, {"abc", 0},
                        {"", 0},  {"25", 25}, {"１２", 12}, {" 9x", 9},  {"-3", -3}};
  QLineEdit* hour = Edit("小时框");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Retype(hour, QString::fromUtf8(c.text));
    EXPECT_EQ(hour->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(window_->state().hour_number, c.hour);
  }
}

TEST_F(WindowTest, SpinsWrapAtTheirEnds) {
  struct Case {
    const char* box;
    const char* text;
    bool up;
    const char* want;
  };
  // A value beyond the range wraps as if it stood at the end: hour 30 goes up to 0 and down to 23.
  // Text without a number counts as 0, so abc goes up to 1.
  const Case cases[] = {
      {"小时框", "23", true, "0"},   {"小时框", "0", false, "23"}, {"小时框", "30", true, "0"},
      {"小时框", "30", false, "23"}, {"小时框", "7", true, "8"},   {"小时框", "abc", true, "1"},
      {"分钟框", "59", true, "0"},   {"分钟框", "0", false, "59"}, {"分钟框", "5", false, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.text + (c.up ? " up" : " down"));
    QLineEdit* box = Edit(c.box);
    QWidget* spin = Get<SpinButtons>(std::string(c.box).append("旋钮").c_str());
    box->setText(QString::fromUtf8(c.text));  // the minute box is read-only to the user
    // Moves the focus away first, so that the focus check below shows that the arrow gave it to
    // the box.
    Button("确定按钮")->setFocus();
    // The two arrows are told apart by the object names up and down.
    auto* arrow = spin->findChild<QToolButton*>(c.up ? "up" : "down");
    ASSERT_NE(arrow, nullptr);
    Click(arrow);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.want));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), box->text());
    if (box == Edit("小时框")) {
      // Stepping must reach the state just as typing does, or the chart would use the old hour.
      EXPECT_EQ(window_->state().hour_number, QString::fromUtf8(c.want).toInt());
    }
  }
}

TEST_F(WindowTest, ArrowKeysStepTheSpinsToo) {
  QLineEdit* minute = Edit("分钟框");
  minute->setFocus(Qt::TabFocusReason);
  QTest::keyClick(minute, Qt::Key_Up);
  QTest::keyClick(minute, Qt::Key_Up);
  EXPECT_EQ(minute->text(), "7");
  QLineEdit* hour = Edit("小时框");
  hour->setFocus(Qt::TabFocusReason);
  QTest::keyClick(hour, Qt::Key_Down);
  EXPECT_EQ(hour->text(), "6");
  EXPECT_EQ(window_->state().hour_number, 6);
}

TEST_F(WindowTest, SpinActsOnlyOnAnEnabledVisibleBox) {
  QLineEdit* hour = Edit("小时框");
  auto* up = Get<SpinButtons>("小时框旋钮")->findChild<QToolButton*>("up");
  hour->setEnabled(false);
  // The arrows themselves stay clickable, so it is the spin that must look at its box: disabled
  // here, hidden in the second round.
  Click(up);
  EXPECT_EQ(hour->text(), "7");
  hour->setEnabled(true);
  hour->hide();
  Click(up);
  EXPECT_EQ(hour->text(), "7");
  hour->show();
  Click(up);
  EXPECT_EQ(hour->text(), "8");
}

TEST_F(WindowTest, MinuteBoxRefusesTyping) {
  QLineEdit* minute = Edit("分钟框");
  minute->setFocus(Qt::TabFocusReason);
  // Tries the three ways in: plain keys, a deletion, and text committed by an input method, which
  // does not arrive as key presses.
  QTest::keyClicks(minute, "12");
  QTest::keyClick(minute, Qt::Key_Backspace);
  Type(minute, QStringLiteral("３"));
  EXPECT_EQ(minute->text(), "5");
}

TEST_F(WindowTest, DoubleClickOnLunarLabelHidesThenShowsTheBox) {
  auto* label = Get<QLabel>("标签6");
  const QRect place = label->geometry();
  QTest::mouseDClick(label, Qt::LeftButton);
  EXPECT_FALSE(LunarBox()->isVisible());
  EXPECT_EQ(label->text(), "");
  // Only the text goes away. The label must keep its size and place, or there would be nothing
  // left to double-click to bring the box back.
  EXPECT_EQ(label->geometry(), place);
  EXPECT_TRUE(window_->state().lunar_box_hidden);
  QTest::mouseDClick(label, Qt::LeftButton);
  EXPECT_TRUE(LunarBox()->isVisible());
  EXPECT_EQ(label->text(), "农历时间：");
  EXPECT_FALSE(window_->state().lunar_box_hidden);
}

TEST_F(WindowTest, HiddenLunarBoxStillFollowsTheDateBox) {
  QTest::mouseDClick(Get<QLabel>("标签6"), Qt::LeftButton);
  QDateEdit* date = DateBox();
  date->setFocus(Qt::TabFocusReason);
  // The arrow keys step the current section only, so the section is chosen first: here a day, from
  // the 23rd to the 24th.
  date->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(date, Qt::Key_Up);
  Settle();
  EXPECT_EQ(LunarBox()->date(), QDate(2021, 7, 24));
}

TEST_F(WindowTest, FocusClearsTheHintAndTurnsTheTextBlack) {
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  EXPECT_TRUE(matter->hasFocus());
  // The hint is real text in the box and not a placeholder, so taking the focus has to delete it,
  // and the state is emptied with it.
  EXPECT_EQ(matter->text(), "");
  EXPECT_EQ(TextColour(matter), QApplication::palette().color(QPalette::Text));
  EXPECT_EQ(window_->state().matter_text, "");

  Click(Radio("手工指定"));
  for (QComboBox* box : LineBoxes()) {
    Pick(box, 0);
  }
  Click(Button("确定按钮"));
  // An empty matter is filled with the hint when the chart is made. This time it is content and
  // keeps the normal text colour instead of the grey one.
  EXPECT_EQ(matter->text(), kHint);
  EXPECT_EQ(TextColour(matter), QApplication::palette().color(QPalette::Text));
  EXPECT_EQ(window_->state().matter_text, kDefaultMatter);
  // The year and gender come from the texts the boxes show, although neither has a selected item.
  EXPECT_TRUE(Output()->toPlainText().startsWith(
      QStringLiteral("出生年:1974年  性别:男  占事:默认心中所想的事情\n")));
}

TEST_F(WindowTest, TypedHintIsClearedLikeTheHint) {
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  Type(matter, QStringLiteral("问财运"));
  EXPECT_EQ(window_->state().matter_text, "问财运");
  // The box must lose the focus first, because the next click counts as an entry only if it brings
  // a new focus.
  Button("确定按钮")->setFocus();
  Click(matter);
  EXPECT_EQ(matter->text(), "问财运");  // a real matter stays
  matter->selectAll();
  QTest::keyClick(matter, Qt::Key_Delete);
  Type(matter, kHint);
  EXPECT_EQ(window_->state().matter_text, kDefaultMatter);
  Button("确定按钮")->setFocus();
  Click(matter);
  // The decision rests on the text alone, so a user who types exactly the hint loses it on the
  // next entry.
  EXPECT_EQ(matter->text(), "");
  EXPECT_EQ(window_->state().matter_text, "");
}

TEST_F(WindowTest, DateBoxAndLunarBoxFollowEachOther) {
  QDateEdit* date = DateBox();
  date->setFocus(Qt::TabFocusReason);
  date->setCurrentSection(QDateTimeEdit::YearSection);
  QTest::keyClick(date, Qt::Key_Up);  // 2022-07-23
  EXPECT_EQ(date->date(), QDate(2022, 7, 23));
  Settle();
  EXPECT_EQ(LunarBox()->date(), QDate(2022, 7, 23));
  EXPECT_EQ(date->date(), QDate(2022, 7, 23));

  // A pick in the lunar box reaches the date box only after the pick's handler returns.
  LunarDateBox* lunar = LunarBox();
  lunar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(lunar, Qt::Key_F4);
  ASSERT_TRUE(lunar->isPopupVisible());
  // Qt's own object name for the day grid inside QCalendarWidget; the keys have to go to the grid,
  // not to the calendar around it.
  auto* grid = lunar->calendar()->findChild<QWidget*>("qt_calendar_calendarview");
  ASSERT_NE(grid, nullptr);
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_FALSE(lunar->isPopupVisible());
  EXPECT_EQ(lunar->date(), QDate(2022, 7, 24));
  // Still the old day, as the notification is only queued; Settle() delivers it, and the new date
  // arrives with the time 23:59:59.
  EXPECT_EQ(date->date(), QDate(2022, 7, 23));
  Settle();
  EXPECT_EQ(date->dateTime(), QDateTime(QDate(2022, 7, 24), QTime(23, 59, 59)));
}

TEST_F(WindowTest, LunarBoxKeepsItsDateOutsideItsRange) {
  QDateEdit* date = DateBox();
  date->setFocus(Qt::TabFocusReason);
  date->setCurrentSection(QDateTimeEdit::YearSection);
  // 29 steps lead from 2021 to 2050, two years past the last year the lunar box takes. The steps
  // to 2049 and 2050 must leave it at 2048.
  for (int i = 0; i < 29; ++i) {
    QTest::keyClick(date, Qt::Key_Up);
    Settle();  // a user's key presses come one event at a time
  }
  // The lunar box followed up to its last year and then kept that date.
  EXPECT_EQ(date->date(), QDate(2050, 7, 23));
  EXPECT_EQ(LunarBox()->date(), QDate(2048, 7, 23));
  // The range ends are the first and last days the box takes.
  EXPECT_FALSE(LunarBox()->setDate(QDate(1901, 2, 18)));
  EXPECT_FALSE(LunarBox()->setDate(QDate(2049, 1, 1)));
  EXPECT_TRUE(LunarBox()->setDate(QDate(1901, 2, 19)));
  EXPECT_TRUE(LunarBox()->setDate(QDate(2048, 12, 31)));
  Settle();
  EXPECT_EQ(date->date(), QDate(2048, 12, 31));
  // The date box must reach further than the lunar box on both sides, or the out-of-range case
  // above could not arise.
  EXPECT_LE(date->minimumDate(), QDate(1900, 1, 1));
  EXPECT_GE(date->maximumDate(), QDate(2100, 12, 31));
}

TEST_F(WindowTest, LunarCellsNameTheDayTheMonthAndTheTerms) {
  LunarCalendar* cal = LunarBox()->calendar();
  // Sixty days from 1 July reach 29 August 2021, longer than two lunar months, so month starts,
  // ordinary days and term days all come up.
  for (int offset = 0; offset < 60; ++offset) {
    const QDate d = QDate(2021, 7, 1).addDays(offset);
    const CivilDate c{d.year(), d.month(), d.day()};
    const QString text = cal->lunarCellText(d);
    const auto lunar = LunarDateOf(c);
    if (!lunar) {
      continue;  // the lunar table is not there yet
    }
    bool term = false;
    if (const auto terms = SolarTermsOfYear(d.year())) {
      for (const SolarTerm& t : *terms) {
        // A solar term takes precedence over both lunar names, so a term that falls on the first
        // of a lunar month shows the term.
        if (t.moment.date == c) {
          EXPECT_EQ(text.toStdString(), t.name);
          term = true;
        }
      }
    }
    if (!term) {
      // The first day of a lunar month shows the month's name in place of the day's, which is how
      // the grid marks where a month begins.
      EXPECT_EQ(text.toStdString(), lunar->day == 1 ? MonthName(c) : DayName(c));
    }
  }
  EXPECT_EQ(cal->today(), QDate(2021, 7, 23));
}

// ---- A whole chart made with the mouse and keyboard ----

QString CliChart(const QStringList& args) {
  QProcess cli;
  // The program's path is a string literal defined by the build. The arguments go as a list, so a
  // matter with blanks needs no quoting.
  cli.start(QStringLiteral(ORVANE_CLI_PATH), QStringList{QStringLiteral("chart")} + args);
  // Waits up to 20 seconds; a failed expectation does not stop the helper, so the caller still
  // gets whatever output there was.
  EXPECT_TRUE(cli.waitForFinished(20000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  // A text box separates lines with a bare line feed, so Windows line ends are reduced to that
  // before the comparison.
  return QString::fromUtf8(cli.readAllStandardOutput()).replace(QStringLiteral("\r\n"), "\n");
}

TEST_F(WindowTest, ChartByClicksEqualsTheCommandLineChart) {
  // Date 2021-07-23 from the start-up; hour 10 typed, minute 30 stepped.
  Retype(Edit("小时框"), QStringLiteral("10"));
  QLineEdit* minute = Edit("分钟框");
  // From the start-up minute 5, 25 steps give 30. The box takes no typing, so the arrow is the
  // only way to set it with the mouse.
  for (int i = 0; i < 25; ++i) {
    Click(Get<SpinButtons>("分钟框旋钮")->findChild<QToolButton*>("up"));
  }
  ASSERT_EQ(minute->text(), "30");
  QComboBox* birth = Box("出生年组合框");
  birth->lineEdit()->selectAll();
  birth->setFocus(Qt::TabFocusReason);
  // Selected again after the focus change so that the typed year replaces 1974 instead of being
  // added to it.
  birth->lineEdit()->selectAll();
  QTest::keyClicks(birth->lineEdit(), "1988");
  QComboBox* gender = Box("性别组合框");
  gender->setFocus(Qt::TabFocusReason);
  // The box shows 男 with no item selected, so the first press only selects that item and the
  // second reaches 女.
  QTest::keyClick(gender, Qt::Key_Down);  // 男
  QTest::keyClick(gender, Qt::Key_Down);  // 女
  ASSERT_EQ(gender->currentText(), "女");
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  Type(matter, QStringLiteral("问 event 事"));

  Click(Radio("手工指定"));
  // 爻一 .. 爻六 = 老阴 少阴 少阴 少阴 少阴 老阳: lines from the bottom 3 2 2 2 2 4.
  const std::array<int, 6> picks = {3, 1, 1, 1, 1, 2};
  const auto boxes = LineBoxes();
  for (std::size_t i = 0; i < 6; ++i) {
    Pick(boxes[i], picks[i]);
  }
  Click(Button("确定按钮"));
  // The digits are the picks plus one, read from the bottom: 爻六 has 2 + 1 = 3, the middle four 2,
  // and 爻一 3 + 1 = 4.
  const QString want = CliChart({"--lines", "322224", "--date", "2021-07-23", "--hour", "10",
                                 "--minute", "30", "--birth-year", "1988", "--gender", "女",
                                 "--matter", "问 event 事", "--lunar-date", "2021-07-23"});
  ASSERT_FALSE(want.isEmpty());
  EXPECT_EQ(Output()->toPlainText().toStdString(), want.toStdString());
  EXPECT_EQ(window_->chart().primary.code_text, "000001");
  ASSERT_TRUE(window_->chart().changed.has_value());
  EXPECT_EQ(window_->chart().changed->code_text, "100000");
  for (QComboBox* box : boxes) {
    EXPECT_TRUE(box->isEnabled());  // 手工指定 is checked
  }
}

TEST_F(WindowTest, CastChartEqualsTheCommandLineChart) {
  for (int k = 0; k < 6; ++k) {
    Click(Button("次数"));
  }
  QString lines;
  // Bottom line first, the order that --lines expects. Each state is a single digit, so the six
  // join without separators.
  for (int k = 1; k <= 6; ++k) {
    lines += QString::number(window_->state().line_states[static_cast<std::size_t>(k)]);
  }
  Click(Button("确定按钮"));
  for (QComboBox* box : LineBoxes()) {
    EXPECT_FALSE(box->isEnabled());  // 手动摇卦 is checked
  }
  const QString want =
      CliChart({"--lines", lines, "--date", "2021-07-23", "--hour", "7", "--minute", "5"});
  EXPECT_EQ(Output()->toPlainText().toStdString(), want.toStdString());
}

TEST(LunarCalendarColours, ReadOnLightDarkAndMidGrounds) {
  // The popup's own colours on the grounds of the default, a dark and a grey scheme: 2.2:1 and
  // an orange of 4.27:1 before.
  for (const QColor& ground : {QColor(Qt::white), QColor(0x2a, 0x2a, 0x2a),
                               QColor(0x80, 0x80, 0x80), QColor(0x31, 0x36, 0x3b)}) {
    const CalendarColours c = CalendarColoursOn(ground);
    const std::string what = ground.name().toStdString();
    EXPECT_GE(ContrastRatio(c.lunar, ground), kMinContrast) << what;
    EXPECT_GE(ContrastRatio(c.weekend, ground), kMinContrast) << what;
    EXPECT_GE(ContrastRatio(c.marked, ground), kMinContrast) << what;
    // Today's colour has to meet only 3:1, unlike the text colours above it.
    EXPECT_GE(ContrastRatio(c.today, ground), 3.0) << what;
    // Each keeps its hue where the ground lets it (a mid grey does not): the red stays red.
    if (ground != QColor(0x80, 0x80, 0x80)) {
      EXPECT_GT(c.weekend.red(), c.weekend.green()) << what;
    }
  }
}

}  // namespace
}  // namespace orvane::ui::testing
