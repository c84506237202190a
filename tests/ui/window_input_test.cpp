// The inputs as users met them: a first click into an inactive window, pasted line breaks,
// the wheel over controls the user is not working in, and the cast lines' contrast.
#include <QClipboard>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>
#include <map>

#include "chart/chart.h"
#include "drawn_contrast.h"
#include "support/chart_text.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Drives the window's input controls with the clicks, keys, pastes and wheel notches of a user,
// then compares what the boxes show with the window's state and the chart text. Each test gets a
// fresh window from the base fixture; those that need a chart finish with MakeAnyChart, which
// fills the six line boxes and presses the button. The last two disable controls by making six
// casts and measure the contrast of what is drawn, the second under a dark palette set on the
// whole application.
const QString kHint = QStringLiteral("默认心中所想的事情");

class InputTest : public WindowTest {
 protected:
  // The picks and the final click move the focus, so a test that depends on the focus must set it
  // again afterwards. 爻临 is left as it was.
  void MakeAnyChart() {
    Click(Radio("手工指定"));
    for (QComboBox* box : LineBoxes()) {
      Pick(box, 0);
    }
    Click(Button("确定按钮"));
  }
  // Another top-level window takes the front, as when the user works elsewhere.
  void LeaveTheWindow() {
    other_ = std::make_unique<QWidget>();
    other_->show();
    other_->activateWindow();
    // A failed assertion in this helper returns from the helper only; the calling test still runs
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(other_.get()));
    ASSERT_FALSE(window_->isActiveWindow());
  }
  // Held by the fixture so that the second window outlives the helper and stays in front until the
  // test activates window_ again.
  std::unique_ptr<QWidget> other_;
};

TEST_F(InputTest, FirstClickIntoAnInactiveWindowClearsTheHint) {
  LeaveTheWindow();
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  // The focus arrives once the window is activated, with the activation's reason.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  ASSERT_TRUE(matter->hasFocus());
  EXPECT_EQ(matter->text(), "");
  EXPECT_EQ(matter->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
  QTest::keyClicks(matter, "abc");
  // The state follows the typing at once, before any chart is made.
  EXPECT_EQ(window_->state().matter_text, "abc");
  MakeAnyChart();
  EXPECT_TRUE(
      Output()->toPlainText().startsWith(QStringLiteral("出生年:1974年  性别:男  占事:abc\n")));
}

// ---- One-line boxes ----

QLineEdit* LineEditOf(QWidget* w) {
  // An editable combo box types into an inner line edit, so that is the box to test. Any other
  // kind of widget gives null, which the caller asserts against.
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    return combo->lineEdit();
  }
  return qobject_cast<QLineEdit*>(w);
}

TEST_F(InputTest, PastedLineBreaksBecomeSpacesInEveryOneLineBox) {
  struct Case {
    const char* pasted;
    const char* kept;
  };
  // A CR LF pair counts as one break and gives one space, while a lone CR, a lone LF, U+0085,
  // U+2028, U+2029 and a tab give one each. Other control characters vanish without a space: of
  // the escape sequence in the last case only its printable part "[2J" stays.
  const Case cases[] = {
      {"求财\r\n第二行", "求财 第二行"},
      {"a\rb\nc", "a b c"},
      {"a\u0085b\u2028c\u2029d", "a b c d"},
      {"a\tb", "a b"},
      {"a\x1b[2Jb\x07", "a[2Jb"},
  };
  for (const char* name : {"占事编辑框", "出生年组合框", "性别组合框", "小时框"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.kept);
      QLineEdit* box = LineEditOf(Get<QWidget>(name));
      ASSERT_NE(box, nullptr);
      box->setFocus(Qt::TabFocusReason);
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Delete);
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
      EXPECT_EQ(box->cursorPosition(), box->text().size());  // after the pasted text
      // Typed through an input method, and in the middle of a text.
      box->setText(QStringLiteral("[]"));
      // With the cursor between the brackets, "a\tb" must give "[a b]" and leave the cursor at 1 +
      // 3 = 4. An insertion that rewrote the whole text and sent the cursor to the end would give
      // 5.
      box->setCursorPosition(1);
      Type(box, QString::fromUtf8(c.pasted));
      EXPECT_EQ(box->text(), "[" + QString::fromUtf8(c.kept) + "]");
      EXPECT_EQ(box->cursorPosition(), 1 + QString::fromUtf8(c.kept).size());
    }
  }
}

TEST_F(InputTest, PastedLineBreakKeepsTheHeaderAtSixLines) {
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  QGuiApplication::clipboard()->setText(QStringLiteral("求财\r\n第二行\n"));
  QTest::keyClick(matter, Qt::Key_V, Qt::ControlModifier);
  QComboBox* gender = Box("性别组合框");
  gender->lineEdit()->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("女\n"));
  gender->setFocus(Qt::TabFocusReason);
  gender->lineEdit()->selectAll();
  QTest::keyClick(gender->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  MakeAnyChart();
  const auto lines = orvane::testing::SplitCrLf(window_->chart().text);
  ASSERT_GE(lines.size(), 8U);
  // Each pasted break has become one space: the matter ends in one, and 女 is followed by three,
  // its own and the two that separate the fields.
  EXPECT_EQ(lines[0], "出生年:1974年  性别:女   占事:求财 第二行 ");
  // Six header lines, the blank line, then the body's caption: no piece of the matter between.
  EXPECT_EQ(lines[6], "");
  EXPECT_NE(lines[7].find("宫"), std::string::npos) << lines[7];
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  }
}

TEST_F(InputTest, MatterBoxTakesALongPasteWholeAndRefusesALongerOneVisibly) {
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  // Two short of the limit, so that the typed "ab" lands exactly on it and must still be accepted
  // without a note.
  QGuiApplication::clipboard()->setText(QString(kMatterLimit - 2, QChar(u'事')));
  QTest::keyClick(matter, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClicks(matter, "ab");
  EXPECT_EQ(matter->text().size(), kMatterLimit);
  // The state holds UTF-8 bytes while the limit counts characters: 事 takes three bytes, and "ab"
  // adds two.
  EXPECT_EQ(window_->state().matter_text.size(), 3U * (kMatterLimit - 2) + 2);
  const auto* note = Output()->findChild<QLabel*>("提示");
  EXPECT_TRUE(note == nullptr || !note->isVisible());

  // One more character, or a paste over the limit, is refused whole, never cut, and said.
  matter->selectAll();
  QGuiApplication::clipboard()->setText(QString(1 << 20, QChar(u'长')));
  QTest::keyClick(matter, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(matter->text().size(), kMatterLimit);
  note = Output()->findChild<QLabel*>("提示");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  // The note must give the size of the refused paste, here 1048576 characters.
  EXPECT_TRUE(note->text().contains(QString::number(1 << 20))) << note->text().toStdString();
}

// ---- The wheel ----

TEST_F(InputTest, WheelOverUnfocusedControlsChangesNothing) {
  Click(Radio("手工指定"));
  Pick(Box("爻三"), 0);  // 少阳
  QPushButton* chart = Button("确定按钮");
  // The focus is parked on a button so that none of the controls under the wheel has it.
  chart->setFocus(Qt::TabFocusReason);
  QDateEdit* date = DateBox();
  // The line edit inside the date box is the widget really under the pointer; the event reaches
  // the date box by propagation.
  Wheel(date->findChild<QLineEdit*>(), 3);
  Wheel(Box("爻三"), -2);
  Wheel(Box("爻临"), 1);
  Wheel(Box("出生年组合框")->lineEdit(), 2);
  Wheel(Box("性别组合框"), 1);
  Wheel(Edit("小时框"), 2);
  Wheel(Edit("分钟框"), -1);
  Wheel(Get<SpinButtons>("小时框旋钮")->upButton(), 1);
  Wheel(LunarBox(), 1);
  // The date boxes may pass changes on through queued calls, so an unwanted step could show up
  // only after these have run.
  Settle();
  EXPECT_TRUE(chart->hasFocus());
  EXPECT_EQ(date->date(), QDate(2021, 7, 23));
  EXPECT_EQ(LunarBox()->date(), QDate(2021, 7, 23));
  EXPECT_EQ(Box("爻三")->currentIndex(), 0);
  EXPECT_EQ(window_->state().line_states[4], 1);
  EXPECT_EQ(Box("爻临")->currentIndex(), -1);
  EXPECT_EQ(Box("出生年组合框")->currentText(), "1974");
  EXPECT_EQ(Box("性别组合框")->currentText(), "男");
  EXPECT_EQ(Edit("小时框")->text(), "7");
  EXPECT_EQ(Edit("分钟框")->text(), "5");
}

TEST_F(InputTest, WheelActsOnTheFocusedControl) {
  Click(Radio("手工指定"));
  QComboBox* line = Box("爻三");
  Pick(line, 0);
  ASSERT_TRUE(line->hasFocus());
  Wheel(line, -1);  // towards the next item
  EXPECT_EQ(line->currentIndex(), 1);
  EXPECT_EQ(window_->state().line_states[4], 2);

  QDateEdit* date = DateBox();
  date->setFocus(Qt::TabFocusReason);
  // The wheel steps the current section, so the year is chosen first: one notch takes 2021 to 2022
  // and leaves month and day alone.
  date->setCurrentSection(QDateTimeEdit::YearSection);
  Wheel(date->findChild<QLineEdit*>(), 1);
  Settle();
  EXPECT_EQ(date->date(), QDate(2022, 7, 23));
  EXPECT_EQ(LunarBox()->date(), QDate(2022, 7, 23));

  // The spins step on the wheel as on the arrow keys, over the box or its arrows.
  QLineEdit* hour = Edit("小时框");
  hour->setFocus(Qt::TabFocusReason);
  Wheel(hour, 2);
  EXPECT_EQ(hour->text(), "9");
  EXPECT_EQ(window_->state().hour_number, 9);
  // The pointer is over the arrows but the focus is in the hour box, and that is enough: 9 - 3 =
  // 6.
  Wheel(Get<SpinButtons>("小时框旋钮"), -3);
  EXPECT_EQ(hour->text(), "6");
  QLineEdit* minute = Edit("分钟框");
  minute->setFocus(Qt::TabFocusReason);
  // Six steps down from 5 pass 0 and wrap round to 59.
  Wheel(minute, -6);
  EXPECT_EQ(minute->text(), "59");
}

TEST_F(InputTest, OutputBoxScrollsUnderTheWheelWithoutTheFocus) {
  QLineEdit* matter = Edit("占事编辑框");
  Click(matter);
  // Long enough to wrap over many rows, so the output box has something to scroll.
  QTest::keyClicks(matter, QString(2000, QChar(u'x')));
  MakeAnyChart();
  Button("确定按钮")->setFocus(Qt::TabFocusReason);
  QPlainTextEdit* out = Output();
  ASSERT_EQ(out->verticalScrollBar()->value(), 0);
  Wheel(out->viewport(), -1);
  EXPECT_GT(out->verticalScrollBar()->value(), 0);
}

// ---- Contrast of disabled controls that carry information ----

using orvane::testing::DrawnContrast;

TEST_F(InputTest, DisabledLinesAndLabelsStayReadable) {
  Click(Radio("手工指定"));
  // An item is picked while the box is still enabled, so that there is text to measure once
  // casting disables it.
  Pick(Box("爻临"), 2);
  Click(Radio("手动摇卦"));
  for (int k = 0; k < 6; ++k) {
    Click(Button("次数"));
  }
  std::vector<QWidget*> controls = {Box("爻临"), Get<QLabel>("标签2")};
  for (QComboBox* box : LineBoxes()) {
    controls.push_back(box);
  }
  for (QWidget* w : controls) {
    SCOPED_TRACE(w->objectName().toStdString());
    // Checked first, since the contrast of an enabled control would prove nothing here.
    ASSERT_FALSE(w->isEnabled());
    EXPECT_GE(DrawnContrast(w), 4.5);
  }
}

// A dark scheme such as Adwaita-dark or a qt6ct palette gives: light text on dark grounds.
QPalette DarkScheme() {
  QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));  // button, window
  for (const auto& [role, colour] : std::vector<std::pair<QPalette::ColorRole, QColor>>{
           {QPalette::WindowText, {0xee, 0xee, 0xee}},
           {QPalette::Text, {0xee, 0xee, 0xee}},
           {QPalette::ButtonText, {0xee, 0xee, 0xee}},
           {QPalette::Base, {0x1e, 0x1e, 0x1e}},
           {QPalette::ToolTipBase, {0x30, 0x30, 0x30}},
           {QPalette::ToolTipText, {0xf0, 0xf0, 0xf0}}}) {
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
  }
  // What dark schemes give for disabled text: barely lighter than the ground.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    // This grey is nearly lost on the 0x1e and 0x24 grounds, so the window passes the contrast
    // test only if it draws disabled text in a colour other than the scheme's own.
    p.setColor(QPalette::Disabled, role, QColor(0x55, 0x55, 0x55));
  }
  return p;
}

TEST_F(InputTest, EveryTextReadsInADarkSchemeChangedWhileOpen) {
  Click(Radio("手工指定"));
  Pick(Box("爻临"), 2);
  Click(Radio("手动摇卦"));
  // The palette belongs to the one QApplication that all tests share, so it is put back at the
  // end.
  const QPalette before = QApplication::palette();
  QApplication::setPalette(DarkScheme());  // as qt6ct does, after the window exists
  Settle();
  QLineEdit* matter = Edit("占事编辑框");
  // These are measured before the matter box is clicked, because the click would clear the hint.
  std::vector<std::pair<QWidget*, const char*>> controls = {
      {Get<QLabel>("标签1"), "title"},
      {Get<QLabel>("标签12"), "credit"},
      {Get<QLabel>("标签5"), "label"},
      {Get<QLabel>("标签2"), "disabled label"},
      {matter, "hint"},
      {Box("爻临"), "disabled 爻临"}};
  for (const auto& [w, what] : controls) {
    EXPECT_GE(DrawnContrast(w), 4.5) << what;
  }
  Click(matter);
  Type(matter, "求财求财");
  EXPECT_GE(DrawnContrast(matter), 4.5) << "typed matter";
  // The casts come after the palette change, so the controls become disabled while the dark scheme
  // is in force.
  for (int k = 0; k < 6; ++k) {
    Click(Button("次数"));
  }
  EXPECT_GE(DrawnContrast(Button("次数")), 4.5) << "结束, disabled";
  for (QComboBox* box : LineBoxes()) {
    ASSERT_FALSE(box->isEnabled());
    EXPECT_GE(DrawnContrast(box), 4.5) << box->objectName().toStdString();
  }
  window_->ShowNote("提示文字");
  EXPECT_GE(DrawnContrast(Output()->findChild<QLabel*>("提示")), 4.5) << "note";
  // The scheme's palette is followed whole, not mixed with the light one.
  EXPECT_EQ(Output()->palette().color(QPalette::Base), QColor(0x1e, 0x1e, 0x1e));
  EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(0x24, 0x24, 0x24));
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace orvane::ui::testing
