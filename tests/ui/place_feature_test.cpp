// 地点与时区 installed in the window: its keys and entry, the choice applied to the next chart
// and kept across starts, and the note near a pillar's change.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include "ui/menu_button.h"
#include "ui/place_dialog.h"
#include "ui/place_feature.h"
#include "ui/settings.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Runs the window on a settings folder of its own and checks that a chosen zone or city reaches
// the next chart and its note. SetUp redirects XDG_CONFIG_HOME before the base fixture starts, and
// TearDown puts it back after the base fixture ends. A test either works the dialog or saves
// settings and calls Open again, then casts with ChartAt. ChartAt returns the chart's text, and
// NoteText reads the note on the output box at that moment.
class PlaceFeatureTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    before_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    WindowTest::SetUp();
  }
  void TearDown() override {
    // The base goes first, so whatever it does while closing still sees this test's folder.
    WindowTest::TearDown();
    qputenv("XDG_CONFIG_HOME", before_);
  }

  // The chart of `date` (2021-08-07 unless given) at hour:minute, every line picked.
  std::string ChartAt(int hour, int minute, CivilDate date = {2021, 8, 7}) {
    ChartRequest r;
    r.date = date;
    r.lunar_box_date = r.date;
    r.hour_text = std::to_string(hour);
    r.minute_text = std::to_string(minute);
    // Lines sit at indexes 1 to 6, so the leading 0 only fills index 0. With the lines fixed, two
    // charts differ only by date, time and settings.
    r.line_states = {0, 1, 2, 1, 2, 1, 2};
    window_->applyRequest(r);
    Click(Button("确定按钮"));
    Settle();
    return window_->chart().text;
  }
  // Empty when there is no note or it is hidden. A note from an earlier cast still counts while it
  // is visible, so a test for a note's absence hides the old one first.
  QString NoteText() const {
    auto* note = Output()->findChild<QLabel*>("提示");
    return note != nullptr && note->isVisible() ? note->text() : QString();
  }
  PlaceDialog* Dialog() const { return window_->findChild<PlaceDialog*>("地点与时区"); }

  QTemporaryDir dir_;
  QByteArray before_;
};

TEST_F(PlaceFeatureTest, OpensByItsKeysAndItsEntryAndOnlyThen) {
  EXPECT_EQ(Dialog(), nullptr) << "built on first use";
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
  Settle();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->isVisible());
  Dialog()->reject();
  QAction* entry = nullptr;
  for (QAction* a : window_->menuButton()->entries()->actions()) {
    if (a->text().startsWith(QStringLiteral("地点与时区"))) {
      entry = a;
    }
  }
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  Settle();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->isVisible());
  Dialog()->reject();
}

// A typed name taken of several is said in the window, and the next chart is cast there.
TEST_F(PlaceFeatureTest, ACityTakenOfSeveralIsNotedAndUsed) {
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
  Settle();
  ASSERT_NE(Dialog(), nullptr);
  // Takes the first line edit found, so the name is checked below before anything is entered.
  auto* city = Dialog()->findChild<QLineEdit*>();
  ASSERT_NE(city, nullptr);
  ASSERT_EQ(city->accessibleName(), QStringLiteral("城市"));
  // No candidate is picked, so accept() itself has to resolve the name.
  city->setText(QStringLiteral("London"));
  Dialog()->accept();
  Settle();
  EXPECT_EQ(NoteText(), QStringLiteral("London = London, England (also: London, Ontario …; use "
                                       "'London, CA')"));
  EXPECT_NE(ChartAt(9, 0).find("时区:Europe/London"), std::string::npos);
}

TEST_F(PlaceFeatureTest, AChosenZoneChangesTheNextChartAndIsKept) {
  const std::string beijing = ChartAt(9, 0);  // before 立秋 (09:54 Beijing)
  CastSettings ny;
  ny.zone = *ResolveZone("America/New_York").zone;
  ASSERT_TRUE(SaveCastSettings(ny));
  Open(StartTime());                           // a new start reads the settings
  const std::string new_york = ChartAt(9, 0);  // 21:00 Beijing, after 立秋
  EXPECT_NE(new_york, beijing);
  EXPECT_NE(new_york.find("时区:America/New_York(UTC-4)"), std::string::npos);
  EXPECT_TRUE(window_->menuButton()->toolTip().contains(QStringLiteral("America/New_York")));

  ASSERT_TRUE(SaveCastSettings(CastSettings{}));
  Open(StartTime());
  EXPECT_EQ(ChartAt(9, 0), beijing) << "the default leaves the chart as it was";
}

// New York's clock skipped 02:00-03:00 on 2030-03-10 and repeated 01:00-02:00 on 2030-11-03:
// the note says which reading was taken and the fixed zone that reads the other.
TEST_F(PlaceFeatureTest, NotesAWallTimeTheZoneSkipsOrRepeats) {
  CastSettings ny;
  ny.zone = *ResolveZone("America/New_York").zone;
  ASSERT_TRUE(SaveCastSettings(ny));
  Open(StartTime());
  const std::string gap = ChartAt(2, 30, {2030, 3, 10});
  EXPECT_NE(gap.find("时区:America/New_York(UTC-5)"), std::string::npos) << gap;
  const QString gap_note = NoteText();
  // Read at UTC-5, 2:30 is 7:30 UTC, which the clock, by then at UTC-4, shows as 3:30. Etc names
  // carry the reversed sign: Etc/GMT+4 is UTC-4.
  for (const char* part :
       {"钟表 2:30 在 America/New_York 这天不存在", "从 2:00 拨到 3:00",
        "按 UTC-5 读出，即钟表的 3:30", "要按 UTC-4 读，可把时区改为 Etc/GMT+4"}) {
    EXPECT_TRUE(gap_note.contains(QString::fromUtf8(part))) << gap_note.toStdString();
  }
  // The first 1:30 is 5:30 UTC and the second 6:30 UTC.
  ChartAt(1, 30, {2030, 11, 3});
  const QString overlap_note = NoteText();
  EXPECT_TRUE(overlap_note.contains(
      QStringLiteral("这天出现两次：取第一次（UTC-4）；要第二次（UTC-5），可把时区改为 Etc/GMT+5")))
      << overlap_note.toStdString();
  Output()->findChild<QLabel*>("提示")->hide();
  // 4:30 comes after the repeated hour and occurs once that day.
  ChartAt(4, 30, {2030, 11, 3});
  EXPECT_FALSE(NoteText().contains(QStringLiteral("两次")));
}

TEST_F(PlaceFeatureTest, NotesACastNearAPillarsChange) {
  struct Case {
    int hour, minute;
    const char* part;
  };
  // The hour pillar turns at odd hours, here 9:00, and the day pillar at 23:00, not midnight:
  // 22:55 is 5 minutes before, 8:57 and 9:03 are 3 minutes either side.
  for (const Case& c : {Case{22, 55, "日柱 5 分钟后变为"}, Case{8, 57, "时柱 3 分钟后变为"},
                        Case{9, 3, "时柱 3 分钟前刚变"}}) {
    ChartAt(c.hour, c.minute);
    EXPECT_TRUE(NoteText().contains(QString::fromUtf8(c.part)))
        << c.hour << ":" << c.minute << " " << NoteText().toStdString();
  }
  Output()->findChild<QLabel*>("提示")->hide();  // the last case's note, still showing
  // 8:00 is the middle of the 7:00 to 9:00 double hour, an hour from either change.
  ChartAt(8, 0);
  EXPECT_FALSE(NoteText().contains(QStringLiteral("临界")));
}

TEST_F(PlaceFeatureTest, AStoredZoneThatNoLongerReadsGivesTheDefault) {
  // Written straight to the key, since the name has no zone that could go into a CastSettings.
  ASSERT_TRUE(SetSetting(QStringLiteral("place/zone"), QStringLiteral("Mars/Base")));
  QString error;
  EXPECT_TRUE(LoadCastSettings(&error).IsDefault());
  EXPECT_TRUE(error.contains(QStringLiteral("Mars/Base")));
}

}  // namespace
}  // namespace orvane::ui::testing
