// What the window tells without a message box, and the keys and pause that must not lose input.
#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "ui/menu_button.h"
#include "ui/note.h"
#include "ui/output_box.h"
#include "ui/settings.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Checks what the window says and keeps without a message box: the note over the output box, the
// hint in the matter box, Return on a focused button, the pause of the sixth cast, the two menus,
// requests and stored settings. A note is a child label of the output box that is hidden and
// reused, so the helper here gives null both when none was ever made and when it is hidden. Tests
// that make a chart pick all six lines first. The settings test opens no window and instead points
// the configuration folder at a temporary one.
QLabel* VisibleNote(QPlainTextEdit* out) {
  auto* note = out->findChild<QLabel*>("提示");
  return note != nullptr && note->isVisible() ? note : nullptr;
}

class NotesTest : public WindowTest {
 protected:
  // 手工指定 with every line picked, so that 确定 makes a chart.
  void PickLines() {
    Click(Radio("手工指定"));
    for (QComboBox* box : LineBoxes()) {
      Pick(box, 2);
    }
  }
};

TEST_F(NotesTest, OutOfRangeDateGetsANoteAndTheSameChart) {
  struct Case {
    QDate date;
    bool noted;
  };
  // The table's first and last covered days are each paired with the day just outside, where the
  // note must appear. The years 1 and 9999 show that a date far outside is still accepted and
  // still gives a chart.
  for (const Case& c : {Case{QDate(1901, 2, 18), true}, Case{QDate(1901, 2, 19), false},
                        Case{QDate(2048, 12, 31), false}, Case{QDate(2049, 1, 1), true},
                        Case{QDate(1, 1, 1), true}, Case{QDate(9999, 12, 31), true}}) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    // A new window for each date, so a note left from the previous round cannot be taken for this
    // one's.
    Open(StartTime());
    PickLines();
    DateBox()->setDate(c.date);
    EXPECT_EQ(DateBox()->date(), c.date) << "the date box takes orvane-cli's dates";
    Settle();
    Click(Button("确定按钮"));
    const std::string chart = window_->chart().text;
    ASSERT_FALSE(chart.empty());
    // The note must not find its way into the text: the box holds exactly the chart, with CR LF
    // turned into plain line feeds.
    EXPECT_EQ(Output()->toPlainText(),
              QString::fromStdString(chart).replace(QStringLiteral("\r\n"), "\n"));
    // The fixture's 07:05 is also five minutes into the 辰 hour, whose boundary note may show
    // instead; only the lunar table's note counts here.
    QLabel* note = VisibleNote(Output());
    if (note != nullptr && !note->text().contains("农历表")) {
      note = nullptr;
    }
    ASSERT_EQ(note != nullptr, c.noted);
    if (note != nullptr) {
      EXPECT_TRUE(note->text().contains("农历")) << note->text().toStdString();
      EXPECT_TRUE(note->text().contains("1901-02-19"));
      EXPECT_EQ(note->parentWidget(), Output());
      // The note lies inside the output box and must not be cut off at its lower edge.
      EXPECT_LE(note->geometry().bottom(), Output()->height());
    }
  }
}

TEST_F(WindowTest, NoteGoesAwayByItselfOrOnAClick) {
  ShowNote(Output(), "一", 30);
  QLabel* note = VisibleNote(Output());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "一");
  EXPECT_EQ(note->width(), Output()->width() - 4);
  // The note asks for 30 ms; the two seconds are only the longest wait allowed on a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([note] { return !note->isVisible(); }, 2000));
  window_->ShowNote("二");
  // Because the same label is used again, the pointer taken before the first note vanished still
  // serves for the checks below.
  EXPECT_EQ(Output()->findChildren<Note*>().size(), 1) << "one note, reused";
  ASSERT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "二");
  Click(note);
  EXPECT_FALSE(note->isVisible());
}

TEST_F(NotesTest, CtrlReturnInTheEmptiedMatterBoxLeavesNoHintThere) {
  PickLines();
  QLineEdit* matter = Edit("占事编辑框");
  // The click gives the box the focus and clears the hint, which leaves it empty, as the next line
  // requires.
  Click(matter);
  ASSERT_EQ(matter->text(), "");
  QTest::keyClick(matter, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Output()->toPlainText().isEmpty());
  EXPECT_EQ(matter->text(), "");
  EXPECT_EQ(window_->state().matter_text, "") << "the state follows the box";
  // Had the hint been put back while the box kept the focus, the typed text would have joined it
  // instead of standing alone.
  Type(matter, "求财");
  EXPECT_EQ(matter->text(), "求财");
  // Unfocused, the box gets the hint back, as before.
  Retype(matter, "");
  // The click takes the focus to the button, and leaving the empty box is what brings the hint
  // back.
  Click(Button("确定按钮"));
  EXPECT_EQ(matter->text(), "默认心中所想的事情");
}

TEST_F(WindowTest, ReturnAndEnterPressAFocusedButton) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Return and Enter each start from a new window, so the cast count and the output box are
    // fresh for both.
    Open(StartTime());
    QPushButton* cast = Button("次数");
    cast->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cast, key);
    EXPECT_EQ(window_->state().cast_count, 2);
    QPushButton* chart = Button("确定按钮");
    Click(Radio("手工指定"));
    for (QComboBox* box : LineBoxes()) {
      Pick(box, 1);
    }
    chart->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chart, key);
    EXPECT_FALSE(Output()->toPlainText().isEmpty());
  }
}

TEST_F(WindowTest, SixthCastPauseKeepsTheWindowPainting) {
  // The fixture sets the pause to 0 to keep the other tests quick; this one needs the real length.
  window_->setCastPause(kCastPauseMs);
  QPushButton* cast = Button("次数");
  for (int k = 1; k <= 5; ++k) {
    Click(cast);
  }
  // A timer stands for the window system's paint and ping events during the pause.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(50);
  QElapsedTimer timer;
  timer.start();
  // The click returns only when the pause is over, so the ticks counted by then were delivered
  // during it. A plain sleep would hold them back and leave the count near 0.
  Click(cast);
  EXPECT_GE(timer.elapsed(), 795);
  // 795 ms at one tick per 50 ms allows for 15; asking for 10 leaves slack for a busy machine.
  EXPECT_GE(ticks, 10);
  EXPECT_EQ(cast->text(), "结束");
  EXPECT_FALSE(cast->isEnabled());
}

TEST_F(WindowTest, MenuButtonSitsInFreeSpaceAndTakesEntries) {
  MenuButton* button = window_->menuButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->accessibleName(), "菜单");
  EXPECT_TRUE(window_->rect().contains(button->geometry()));
  // Only direct children are compared, since a widget's geometry is given relative to its parent
  // and deeper ones would use other coordinates.
  for (QWidget* w : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != button && w->isVisible()) {
      EXPECT_FALSE(w->geometry().intersects(button->geometry())) << w->objectName().toStdString();
    }
  }
  int chosen = 0;
  QAction* entry = button->addEntry("分析", [&chosen] { ++chosen; });
  EXPECT_TRUE(button->entries()->actions().contains(entry));
  entry->trigger();
  EXPECT_EQ(chosen, 1);

  // The output box's menu takes entries too, after its own.
  AddChartMenuEntries(Output(), [](QMenu& menu) { menu.addAction("记入日志"); });
  QMenu* menu = OpenChartMenu(Output(), QPoint(10, 10));
  QStringList texts;
  for (QAction* a : menu->actions()) {
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  // The box's own entries, then the installed features' and the one added here, last.
  ASSERT_GE(texts.size(), 7);
  EXPECT_EQ(texts.mid(0, 6), (QStringList{"复制", "全选", "-", "复制整个卦盘", "复制为图片", "-"}));
  EXPECT_EQ(texts.last(), "记入日志");
  menu->close();
}

}  // namespace
}  // namespace orvane::ui::testing

namespace orvane::ui::testing {
namespace {

TEST_F(WindowTest, RequestRoundTripsThroughTheControlsAndChartMadeFollows) {
  ChartRequest request;
  // Entry 0 is 爻临, left unset, and the six lines use each of the states 1 to 4 at least once.
  request.line_states = {0, 1, 2, 3, 4, 1, 2};
  request.date = {2024, 2, 10};
  // One day off the other date on purpose: the lunar box normally follows the date box, and a
  // request must be able to keep the two apart.
  request.lunar_box_date = {2024, 2, 9};
  request.hour_text = "23";
  request.minute_text = "7";
  request.birth_year_text = "1990";
  request.gender_text = "女";
  request.matter_text = "求财";
  window_->applyRequest(request);
  // Lets queued notifications run before reading back, as one of them could still pull the lunar
  // box over to the other date.
  Settle();
  EXPECT_TRUE(Radio("手工指定")->isChecked());
  const ChartRequest read = window_->currentRequest();
  EXPECT_EQ(read.line_states, request.line_states);
  EXPECT_EQ(read.date, request.date);
  EXPECT_EQ(read.lunar_box_date, request.lunar_box_date);
  EXPECT_EQ(read.hour_text, "23");
  EXPECT_EQ(read.minute_text, "7");
  EXPECT_EQ(read.birth_year_text, "1990");
  EXPECT_EQ(read.gender_text, "女");
  EXPECT_EQ(read.matter_text, "求财");

  // Filling in the controls makes no chart; only the button does.
  EXPECT_FALSE(window_->hasChart());
  int made = 0;
  QObject::connect(window_.get(), &MainWindow::chartMade, [&](const Chart& chart) {
    ++made;
    // The signal hands out the window's own chart and not a copy, so its address must match.
    EXPECT_EQ(&chart, &window_->chart());
  });
  Click(Button("确定按钮"));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(window_->hasChart());
  Chart direct;
  // Made from the request without the window, so equal text shows that nothing was lost on the way
  // through the controls.
  ASSERT_TRUE(MakeChartFromRequest(direct, request).made);
  EXPECT_EQ(window_->chart().text, direct.text) << "the window's chart is the request's";
  EXPECT_EQ(window_->outputBox(), Output());
}

}  // namespace
}  // namespace orvane::ui::testing

namespace orvane::ui::testing {
namespace {

TEST(Settings, LiveInTheXdgConfigFolderAndSurviveARead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The test environment has already set this variable for the whole program, so its value is kept
  // and put back at the end.
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  EXPECT_EQ(SettingsPath(), dir.path() + "/orvane/orvane.conf");
  // Nothing is stored in the new folder yet, so the second argument comes back as the default.
  EXPECT_EQ(Setting("place/zone", "UTC+8"), "UTC+8");
  SetSetting("place/zone", "Asia/Shanghai");
  EXPECT_TRUE(QFile::exists(SettingsPath()));
  EXPECT_EQ(Setting("place/zone"), "Asia/Shanghai");
  qputenv("XDG_CONFIG_HOME", "relative/path");  // not absolute: the home folder's .config
  // The path is worked out afresh at each call, so the changed variable takes effect at once.
  EXPECT_EQ(SettingsPath(), QDir::homePath() + "/.config/orvane/orvane.conf");
  qputenv("XDG_CONFIG_HOME", before);
}

}  // namespace
}  // namespace orvane::ui::testing
