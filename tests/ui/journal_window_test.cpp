// The journal window over a journal of its own: the list, the search, the chart made again,
// and the notes saved on leaving the field and on closing; delete and undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <set>

#include "drawn_contrast.h"

#include "journal/journal.h"
#include "journal/journal_fixture.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/messages.h"
#include "ui/window_place.h"

namespace orvane::testing {
namespace {

// Runs the journal window over a temporary journal of three entries and reads the results from its
// fields and model. Edits go in through the fields and are saved by saveFields, by the end of
// editing or by closing; a fresh Journal on the same path then shows what reached the file. The
// window opens with its first entry current, so some tests edit without selecting a row. Message
// wording and window placement are tested as plain functions without a journal, and main supplies
// the application object the widgets need.
class JournalWindowTest : public JournalFolder {
 protected:
  // The connection used for filling is local, so it is closed before a test opens its window on
  // the same path.
  void SetUp() override {
    JournalFolder::SetUp();
    journal::Journal j(path_);
    for (const char* matter : {"今日求财如何", "问婚姻", "问工作"}) {
      journal::Entry e = journal::MakeEntry(MakeRequest("411111", "2021-07-23", matter), "");
      j.Add(e);
    }
  }
};

TEST_F(JournalWindowTest, ListsSearchesAndShowsTheChartMadeAgain) {
  ui::JournalWindow window(path_);
  EXPECT_EQ(window.model().rowCount(), 3);
  window.searchField()->setText(QString::fromUtf8("求财"));
  // Read straight after setText with no turn of the event loop between, so the search has to take
  // effect at once; a delayed one would still show three rows.
  ASSERT_EQ(window.model().rowCount(), 1);
  window.list()->setCurrentIndex(window.model().index(0, 0));
  const journal::Entry* e = window.model().entryAt(0);
  // The view holds lines; the kept text ends them in CR LF.
  EXPECT_EQ(window.chartView()->toPlainText(),
            QString::fromStdString(e->chart_text).replace(QString::fromUtf8("\r\n"), "\n"));
  EXPECT_TRUE(window.statusLine()->text().isEmpty());
}

TEST_F(JournalWindowTest, NotesAreSavedOnClosing) {
  std::string id;
  {
    ui::JournalWindow window(path_);
    window.list()->setCurrentIndex(window.model().index(1, 0));
    // The id is taken while the window lives, because the entry is looked up only after the window
    // is gone.
    id = window.model().entryAt(1)->id;
    window.notesField()->setPlainText(QString::fromUtf8("未存的笔记"));
    EXPECT_TRUE(window.close());
  }
  journal::Journal j(path_);
  EXPECT_EQ(j.Get(id)->notes, "未存的笔记");
}

// The window's fields go through the rule every door keeps: an escape sequence pasted into the
// notes is refused with the field named, and nothing of it is kept.
TEST_F(JournalWindowTest, AFieldHoldingAControlCharacterIsRefused) {
  ui::JournalWindow window(path_);
  window.list()->setCurrentIndex(window.model().index(0, 0));
  const std::string id = window.model().entryAt(0)->id;
  // The text holds an escape and a bell character. The hexadecimal escape ends at the bracket,
  // which is no hexadecimal digit.
  window.notesField()->setPlainText(QString::fromUtf8("a\x1b]0;x\a"));
  EXPECT_FALSE(window.saveFields());
  EXPECT_TRUE(window.statusLine()->text().contains(QString::fromUtf8("含有控制字符")))
      << window.statusLine()->text().toStdString();
  // Line feed and tab are control characters as well, yet notes may hold them, so this text has to
  // be kept unchanged.
  window.notesField()->setPlainText(QString::fromUtf8("第一行\n\t第二行"));
  EXPECT_TRUE(window.saveFields());
  EXPECT_EQ(journal::Journal(path_).Get(id)->notes, "第一行\n\t第二行");
}

TEST_F(JournalWindowTest, DeleteAndUndo) {
  ui::JournalWindow window(path_);
  window.list()->setCurrentIndex(window.model().index(0, 0));
  window.deleteSelected();
  EXPECT_EQ(window.model().rowCount(), 2);
  window.undoDelete();
  EXPECT_EQ(window.model().rowCount(), 3);
}

TEST_F(JournalWindowTest, TheListFetchesPageByPage) {
  {
    journal::Journal j(path_);
    std::vector<journal::Entry> many;
    for (int i = 0; i < 1000; ++i) {
      journal::Entry e = journal::MakeEntry(MakeRequest("111111", "2021-01-01", "x"), "");
      e.id = journal::NewUuid();
      // All thousand entries share one time, so paging cannot tell them apart by it. Each has its
      // own id, and a row skipped or repeated between pages would spoil the final count.
      e.created = e.updated = "2021-01-01T00:00:00Z";
      many.push_back(e);
    }
    j.Import(many);
  }
  ui::JournalWindow window(path_);
  EXPECT_EQ(window.model().rowCount(), ui::JournalModel::kPage);
  // The opening loads one page only; the loop asks for more until the model says there is none.
  // The total is the 1000 imported here and the 3 from the set-up.
  while (window.model().canFetchMore({})) {
    window.model().fetchMore({});
  }
  EXPECT_EQ(window.model().rowCount(), 1003);
}

TEST_F(JournalWindowTest, TheOutcomeIsShownInWordsAndKeptAsItsCode) {
  ui::JournalWindow window(path_);
  QComboBox* outcome = window.outcomeField();
  // Every outcome has an item of its own, in words rather than the stored code.
  for (const std::string_view code : journal::kOutcomes) {
    const int item = outcome->findData(QString::fromUtf8(code.data(), code.size()));
    // findData gives -1 for a code without an item, so a new outcome left out of the box fails
    // here by name.
    ASSERT_GE(item, 0) << code;
    EXPECT_NE(outcome->itemText(item).toStdString(), code);
  }
  window.list()->setCurrentIndex(window.model().index(0, 0));
  const std::string id = window.model().entryAt(0)->id;
  const QModelIndex cell = window.model().index(0, ui::JournalModel::kOutcome);
  EXPECT_EQ(window.model().data(cell).toString(), outcome->currentText());  // open

  outcome->setCurrentIndex(outcome->findData(QStringLiteral("yes")));
  ASSERT_TRUE(window.saveFields());
  EXPECT_EQ(journal::Journal(path_).Get(id)->outcome, "yes");
  // The index is asked for again, since one taken before the save should not be relied on after
  // the model changes. The same window must show the new words without being reopened.
  EXPECT_EQ(window.model().data(window.model().index(0, ui::JournalModel::kOutcome)).toString(),
            outcome->itemText(outcome->findData(QStringLiteral("yes"))));
}

// A screen reader selects a row without moving the current one; the entry is shown all the same.
TEST_F(JournalWindowTest, ARowSelectedAloneIsTheEntryShown) {
  ui::JournalWindow window(path_);
  // Selecting through the selection model leaves the current index where it was. The window has to
  // follow the selection by itself, which the last check confirms by the current row being 2.
  window.list()->selectionModel()->select(
      window.model().index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const journal::Entry* e = window.model().entryAt(2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(window.chartView()->toPlainText(),
            QString::fromStdString(e->chart_text).replace(QString::fromUtf8("\r\n"), "\n"));
  EXPECT_EQ(window.list()->currentIndex().row(), 2);
}

// qt6ct's "darker" scheme: its grounds, its text, and the half-white hint it gives.
QPalette DarkerScheme() {
  QPalette p(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));  // button, window
  // Active and inactive colours are set alike, so the measurement does not depend on whether the
  // window has the focus.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::WindowText, Qt::white);
    p.setColor(group, QPalette::Text, Qt::white);
    p.setColor(group, QPalette::ButtonText, Qt::white);
    p.setColor(group, QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    // Half-transparent white over the base of 61 comes out near 158 in each channel, about 4.05:1.
    // That is under the 4.5 asked below, so this hint colour drawn unchanged would fail.
    p.setColor(group, QPalette::PlaceholderText, QColor(0xff, 0xff, 0xff, 0x80));
  }
  // This grey on the scheme's button colour gives only about 2.5:1, so a disabled caption drawn
  // with it as it stands would fail too.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  }
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
  return p;
}

// The hints of the empty fields and the disabled 撤销删除 read at 4.5:1 in the light scheme
// and in a dark one set while the window is open.
TEST_F(JournalWindowTest, HintsAndDisabledCaptionsReadInLightAndDarkSchemes) {
  ui::JournalWindow window(path_);
  window.resize(720, 760);
  // The palette belongs to the whole application, so it is kept here and put back at the end;
  // later tests would otherwise run in the dark scheme.
  const QPalette light = QApplication::palette();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    if (dark) {
      QApplication::setPalette(DarkerScheme());
      // Lets the palette change reach the open window before its colours are read.
      QApplication::processEvents();
      EXPECT_EQ(window.palette().color(QPalette::Base), QColor(0x3d, 0x3d, 0x3d));
    }
    for (QLineEdit* hint :
         {window.searchField(), window.hexagramFilter(), window.fromFilter(), window.tagFilter()}) {
      // A field with text in it would draw that text and not its hint, and the measurement would
      // be of the wrong thing.
      ASSERT_TRUE(hint->text().isEmpty());
      EXPECT_GE(DrawnContrast(hint), 4.5) << hint->placeholderText().toStdString();
    }
    // Nothing has been deleted in this window, so undo has to be disabled, which is the state
    // being measured.
    ASSERT_FALSE(window.undoButton()->isEnabled());
    EXPECT_GE(DrawnContrast(window.undoButton()), 4.5);
  }
  QApplication::setPalette(light);
}

TEST_F(JournalWindowTest, OpensOnTheFirstEntryWithItsCountAndTenRowsInView) {
  {
    journal::Journal j(path_);
    for (int k = 0; k < 12; ++k) {
      journal::Entry e = journal::MakeEntry(MakeRequest("123412", "2022-03-04", "又一事"), "");
      j.Add(e);
    }
  }
  ui::JournalWindow window(path_);
  window.show();
  // The list's height is settled only once the window is laid out and shown, and the row count
  // further down is worked out from it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.list()->currentIndex().row(), 0);
  EXPECT_FALSE(window.chartView()->toPlainText().isEmpty());
  // The 12 entries added here and the 3 from the set-up make 15.
  EXPECT_EQ(window.countLabel()->text(), QString::fromUtf8("共 15 条"));
  // Whole-number division counts only rows that fit completely.
  EXPECT_GE(window.list()->viewport()->height() / window.list()->rowHeight(0), 10);
  window.searchField()->setText(QString::fromUtf8("婚姻"));
  EXPECT_EQ(window.countLabel()->text(), QString::fromUtf8("共 1 条"));
  EXPECT_EQ(window.list()->currentIndex().row(), 0);
}

TEST_F(JournalWindowTest, TagsAreShownAndAddedTo) {
  std::string id;
  {
    ui::JournalWindow window(path_);
    id = window.model().entryAt(0)->id;
    window.tagsField()->setText(QString::fromUtf8("财运 今年"));
    // setText does not emit editingFinished, so the signal is sent by hand to stand for leaving
    // the field.
    emit window.tagsField()->editingFinished();
    const QStringList shown = window.tagsField()->text().split(' ');
    // Compared as sets, because the order of the tags is not part of what is promised.
    EXPECT_EQ(std::set<QString>(shown.begin(), shown.end()),
              (std::set<QString>{QString::fromUtf8("财运"), QString::fromUtf8("今年")}));
  }
  journal::Journal j(path_);
  const std::vector<std::string> tags = j.Get(id)->tags;
  EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()),
            (std::set<std::string>{"财运", "今年"}));
  ui::JournalWindow again(path_);
  EXPECT_EQ(again.model().entryAt(0)->id, id);
  // Two pieces also mean a single space between the tags; a doubled or trailing one would add an
  // empty piece.
  EXPECT_EQ(again.tagsField()->text().split(' ').size(), 2);
}

TEST_F(JournalWindowTest, EscapeAndCtrlWClose) {
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")}) {
    // Each round needs a window of its own, since the one before has been closed by its keys.
    ui::JournalWindow window(path_);
    window.show();
    window.activateWindow();
    // Shortcuts act only in an active window, so the keys have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, keys);
    EXPECT_FALSE(window.isVisible()) << keys.toString().toStdString();
  }
}

TEST(JournalMessageTest, TheCoresMessagesAreToldInChinese) {
  // `storage` is passed on to JournalMessage beside the text. The cases also show the path moving
  // from the front of the core's message to the end of the Chinese one, and an unknown storage
  // message falling back to a general sentence.
  struct Case {
    const char* message;
    bool storage;
    const char* told;
  };
  for (const Case& c : {
           Case{"journal /tmp/j.sqlite3: cannot add: the journal is read-only (the file or its "
                "folder cannot be written)",
                true, "卦例文件是只读的（文件或其所在文件夹不可写），不能修改：/tmp/j.sqlite3"},
           Case{"journal /a/b: cannot add: the disk is full", true, "磁盘已满：/a/b"},
           Case{"no entry 1234abcd", false, "没有这个卦例"},
           Case{"something new the window has not heard of", true, "卦例文件读写出错"},
       }) {
    EXPECT_EQ(ui::JournalMessage(c.message, c.storage), QString::fromUtf8(c.told)) << c.message;
  }
  EXPECT_EQ(ui::PlaceMessage("solar time is known for 1901-2048 and longitudes -180..180"),
            QString::fromUtf8("真太阳时只能用于 1901—2048 年、经度 -180 至 180"));
}

TEST(WindowPlaceTest, BesideTheMainWindowWhereThereIsRoomElseInsideTheScreen) {
  // The gap between windows is 8. Right of the first main window, 0 + 580 + 8 = 588, and 588 + 600
  // = 1188 fits in 1366. In the second case 988 + 760 is too wide and the left has only 400, so
  // the window goes below at 200 + 8 = 208, where 500 more ends at 708 of 768.
  const QRect screen(0, 0, 1366, 768);
  // Room on the right of a main window at the left.
  EXPECT_EQ(ui::PlaceBeside(screen, QRect(0, 100, 580, 380), QSize(600, 500)), QPoint(588, 100));
  // None on either side: below it.
  EXPECT_EQ(ui::PlaceBeside(screen, QRect(400, 0, 580, 200), QSize(760, 500)), QPoint(400, 208));
  // None anywhere: inside the screen, its frame whole, against the wider side's edge.
  const QSize big(780, 760);
  const QPoint p = ui::PlaceBeside(screen, QRect(400, 239, 580, 380), big);
  EXPECT_TRUE(screen.contains(QRect(p, big))) << p.x() << "," << p.y();
  // There are 400 pixels free on the left and 1366 - 980 = 386 on the right, so the left edge is
  // taken.
  EXPECT_EQ(p.x(), 0);
  // Here the right is the wider side, 566 against 300, but still too narrow for 600. The window is
  // set against the right edge, 1366 - 600 = 766, and keeps the main window's top because 239 +
  // 291 fits the height.
  EXPECT_EQ(ui::PlaceBeside(screen, QRect(300, 239, 500, 380), QSize(600, 291)), QPoint(766, 239));
  // At scale 2 the same screen is 683x384: a window kept larger is shrunk into it.
  const QRect half(0, 0, 683, 384);
  EXPECT_EQ(ui::FitInto(half, QRect(400, 20, 780, 760)), QRect(0, 0, 683, 384));
  // A window that is small enough keeps its size and is only moved back: 683 - 200 = 483 and 384 -
  // 100 = 284.
  EXPECT_EQ(ui::FitInto(half, QRect(600, 300, 200, 100)), QRect(483, 284, 200, 100));
  // An empty rectangle stays empty and is not turned into a place on the screen.
  EXPECT_TRUE(ui::FitInto(half, QRect()).isEmpty());
}

}  // namespace
}  // namespace orvane::testing

int main(int argc, char** argv) {
  // Test discovery runs the program too, without the tests' environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // Set before QApplication is built, because its constructor picks the platform plugin. A value
    // already in the environment is left as it is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
