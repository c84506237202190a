// The 起卦方式 dialog as the window installs it: opened by Ctrl+G and 菜单, its ways filling the
// line boxes for 确定, and the odds of 摇卦 kept in the settings across windows.
#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "chart/casting.h"
#include "ui/casting_dialog.h"
#include "ui/menu_button.h"
#include "ui/qt_text.h"
#include "ui/settings.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Each test over a settings folder of its own, empty at the start.
class CastingWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    saved_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    qputenv("XDG_CONFIG_HOME", saved_config_);
  }

  CastingDialog* Dialog() const {
    return window_->findChild<CastingDialog*>(QString(), Qt::FindDirectChildrenOnly);
  }
  QAction* Entry() const {
    for (QAction* a : window_->menuButton()->entries()->actions()) {
      if (a->text() == QStringLiteral("起卦方式…")) {
        return a;
      }
    }
    return nullptr;
  }
  // Ctrl+G pressed in the window, as a user would with the window active.
  CastingDialog* OpenByKeys() {
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Settle();
    QTest::keySequence(window_.get(), QKeySequence(QString::fromLatin1(kCastingDialogKeys)));
    CastingDialog* d = Dialog();
    EXPECT_TRUE(d != nullptr && d->isVisible());
    return d;
  }
  // Six clicks on the cast button; the states drawn, from the bottom line.
  std::vector<int> CastSix() {
    std::vector<int> states;
    for (int k = 1; k <= 6; ++k) {
      Click(Button("次数"));
      states.push_back(window_->state().line_states[static_cast<std::size_t>(k)]);
    }
    return states;
  }
  static std::vector<int> Drawn(MainWindow::LineDraw draw, uint32_t seed) {
    CastRandom r;
    Seed(r, seed);
    std::vector<int> states;
    states.reserve(6);
    for (int k = 0; k < 6; ++k) {
      states.push_back(draw(r));
    }
    return states;
  }
  static QAbstractButton* OddsButton(CastingDialog* d, CastOdds odds) {
    return d->findChild<QButtonGroup*>()->button(static_cast<int>(odds));
  }

  QTemporaryDir config_;
  QByteArray saved_config_;
};

QString CliChart(const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(ORVANE_CLI_PATH), QStringList{QStringLiteral("chart")} + args);
  EXPECT_TRUE(cli.waitForFinished(20000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  return QString::fromUtf8(cli.readAllStandardOutput()).replace(QStringLiteral("\r\n"), "\n");
}

TEST_F(CastingWindowTest, KeysAndTheMenuEntryOpenOneDialogMadeOnFirstUse) {
  EXPECT_EQ(Dialog(), nullptr) << "built at start-up";
  QAction* entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  CastingDialog* d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("起卦方式"));
  d->hide();
  entry->trigger();
  EXPECT_EQ(Dialog(), d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(window_->findChildren<CastingDialog*>().size(), 1);
}

// Each way, typed into the dialog over the window's inputs, gives the chart of
// `orvane-cli chart --lines WAY` for the same date, hour and minute.
TEST_F(CastingWindowTest, EachWayMakesTheCommandLinesChart) {
  struct Case {
    int way;  // the choice box's item: 铜钱字背, 时间起卦, 报数起卦
    QString typed;
    QString lines;  // the same way for orvane-cli
    QString date, hour, minute;
  };
  const std::vector<Case> cases = {
      {0, "012312", "faces:012312", "2021-07-23", "10", "30"},
      {0, "333000", "faces:333000", "1901-02-19", "0", "0"},  // six moving lines
      {1, {}, "time", "2001-01-11", "16", "0"},
      {1, {}, "time", "2020-05-23", "23", "5"},   // 闰四月初一 at 子
      {1, {}, "time", "2021-02-05", "10", "30"},  // after 立春, before 正月初一
      {2, "3，5", "numbers:3,5", "2021-07-23", "10", "30"},
      {2, "0007, 1, 20", "numbers:7,1,20", "2048-12-31", "23", "59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.toStdString() + " " + c.date.toStdString() + " " + c.hour.toStdString());
    ChartRequest inputs;
    inputs.date = inputs.lunar_box_date = ToCivil(QDate::fromString(c.date, Qt::ISODate));
    inputs.hour_text = c.hour.toStdString();
    inputs.minute_text = c.minute.toStdString();
    window_->applyRequest(inputs);
    Settle();
    Click(Radio("手动摇卦"));  // the lines come from the dialog, whatever the mode
    CastingDialog* d = OpenByKeys();
    ASSERT_NE(d, nullptr);
    d->wayBox()->setCurrentIndex(c.way);
    d->inputBox()->clear();
    Type(d->inputBox(), c.typed);
    ASSERT_TRUE(d->putButton()->isEnabled()) << d->preview()->text().toStdString();
    Click(d->putButton());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(Radio("手工指定")->isChecked());
    for (QComboBox* box : LineBoxes()) {
      EXPECT_TRUE(box->isEnabled());
      EXPECT_GE(box->currentIndex(), 0);
    }
    Click(Button("确定按钮"));
    const QString want = CliChart({"--lines", c.lines, "--date", c.date, "--hour", c.hour,
                                   "--minute", c.minute, "--lunar-date", c.date});
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(Output()->toPlainText().toStdString(), want.toStdString());
  }
}

// The dialog changes no control of the window: none moves, none resizes, the matter keeps its
// hint, and only the line boxes and the mode take the cast.
TEST_F(CastingWindowTest, PuttingLinesMovesNoControlAndTouchesNoOtherInput) {
  std::map<QWidget*, QRect> before;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    before[w] = w->geometry();
  }
  const QString matter = Edit("占事编辑框")->text();
  const QString birth = Box("出生年组合框")->currentText();
  const ChartRequest request = window_->currentRequest();
  CastingDialog* d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  d->wayBox()->setCurrentIndex(1);
  Click(d->putButton());
  Settle();
  for (const auto& [w, place] : before) {
    EXPECT_EQ(w->geometry(), place) << w->objectName().toStdString();
  }
  EXPECT_EQ(Edit("占事编辑框")->text(), matter);
  EXPECT_EQ(Box("出生年组合框")->currentText(), birth);
  ChartRequest after = window_->currentRequest();
  EXPECT_NE(after.line_states, request.line_states);
  EXPECT_EQ(after.date, request.date);
  EXPECT_EQ(after.lunar_box_date, request.lunar_box_date);
  EXPECT_EQ(after.hour_text, request.hour_text);
  EXPECT_EQ(after.minute_text, request.minute_text);
  EXPECT_EQ(after.matter_text, request.matter_text);
}

// The odds chosen hold for the next window, read from the settings; the default is the 1/4 draw.
TEST_F(CastingWindowTest, ThreeCoinOddsAreRememberedAndDrawTheCast) {
  constexpr uint32_t kSeed = 4242;  // the fixture's
  EXPECT_EQ(window_->lineDraw(), &DrawEvenOddsLineState);
  EXPECT_EQ(CastSix(), Drawn(DrawEvenOddsLineState, kSeed));

  Open(StartTime(), kSeed);
  CastingDialog* d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(OddsButton(d, CastOdds::kEvenOdds)->isChecked());
  Click(OddsButton(d, CastOdds::kThreeCoins));
  EXPECT_EQ(Setting(QString::fromLatin1(kCastOddsSetting)).toString(),
            QString::fromLatin1(kThreeCoinsValue));
  EXPECT_TRUE(QFile::exists(config_.filePath(QStringLiteral("orvane/orvane.conf"))));

  Open(StartTime(), kSeed);  // a new window, as at the next start
  EXPECT_EQ(window_->lineDraw(), &DrawThreeCoinLineState);
  const std::vector<int> coins = CastSix();
  EXPECT_EQ(coins, Drawn(DrawThreeCoinLineState, kSeed));
  EXPECT_NE(coins, Drawn(DrawEvenOddsLineState, kSeed));
  d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(OddsButton(d, CastOdds::kThreeCoins)->isChecked());
  OddsButton(d, CastOdds::kEvenOdds)->click();

  Open(StartTime(), kSeed);
  EXPECT_EQ(window_->lineDraw(), &DrawEvenOddsLineState);
  // A value the program never writes is the default.
  ASSERT_TRUE(SetSetting(QString::fromLatin1(kCastOddsSetting), QStringLiteral("coins")));
  Open(StartTime(), kSeed);
  EXPECT_EQ(window_->lineDraw(), &DrawEvenOddsLineState);
}

// A settings folder that cannot be made: the odds change for this window, and a note says they
// were not kept.
TEST_F(CastingWindowTest, OddsThatCannotBeKeptAreSaid) {
  const QString blocker = config_.filePath(QStringLiteral("file"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  qputenv("XDG_CONFIG_HOME", blocker.toUtf8());
  CastingDialog* d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  Click(OddsButton(d, CastOdds::kThreeCoins));
  EXPECT_EQ(window_->lineDraw(), &DrawThreeCoinLineState);
  auto* note = Output()->findChild<QLabel*>("提示");
  ASSERT_TRUE(note != nullptr && note->isVisible());
  EXPECT_TRUE(note->text().contains(blocker)) << note->text().toStdString();
}

TEST_F(CastingWindowTest, EachKeyIsBoundOnceAndWorksWithTheMenuButtonFocused) {
  // Every key sequence of the window is taken by one action or shortcut, never two.
  std::map<QString, int> bound;
  for (const QAction* a : window_->findChildren<QAction*>()) {
    if (!a->shortcut().isEmpty()) {
      ++bound[a->shortcut().toString()];
    }
  }
  for (const QShortcut* k : window_->findChildren<QShortcut*>()) {
    ++bound[k->key().toString()];
  }
  for (const auto& [keys, count] : bound) {
    EXPECT_EQ(count, 1) << keys.toStdString();
  }
  // 菜单 opened and closed leaves the focus on its button: the keys still open the dialog.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  MenuButton* menu = window_->menuButton();
  menu->setFocus();
  QTimer::singleShot(0, menu->entries(), [menu] { menu->entries()->close(); });
  menu->showMenu();
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->entries()->isVisible(); }));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  menu->setFocus();  // where the window system puts it back as the menu closes
  ASSERT_TRUE(QTest::qWaitFor([menu] { return QApplication::focusWidget() == menu; }));
  QTest::keySequence(window_.get(), QKeySequence(QString::fromLatin1(kCastingDialogKeys)));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog() != nullptr && Dialog()->isVisible(); }));
}

TEST_F(CastingWindowTest, TheCastButtonTellsTheOddsInForce) {
  QPushButton* cast = Button("次数");
  EXPECT_TRUE(cast->toolTip().contains(QStringLiteral("各占四分之一")));
  window_->setLineDraw(DrawThreeCoinLineState);
  EXPECT_TRUE(cast->toolTip().contains(QStringLiteral("三枚铜钱的概率：")));
  EXPECT_FALSE(cast->toolTip().contains(QStringLiteral("四分之一")));
  EXPECT_EQ(cast->accessibleDescription(), cast->toolTip());
  window_->setLineDraw(nullptr);
  EXPECT_TRUE(cast->accessibleDescription().contains(QStringLiteral("各占四分之一")));
}

TEST_F(CastingWindowTest, AnotherWayStartsWithAnEmptyInput) {
  CastingDialog* d = OpenByKeys();
  ASSERT_NE(d, nullptr);
  d->wayBox()->setCurrentIndex(0);
  d->inputBox()->setText(QStringLiteral("123012"));
  d->wayBox()->setCurrentIndex(2);
  EXPECT_TRUE(d->inputBox()->text().isEmpty());
}

}  // namespace
}  // namespace orvane::ui::testing
