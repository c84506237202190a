// The journal window over a journal of its own: the list, the search, the chart made again,
// and the notes saved on leaving the field and on closing; delete and undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <filesystem>

#include "journal/journal.h"
#include "journal/journal_fixture.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"

namespace orvane::testing {
namespace {

class JournalWindowTest : public JournalFolder {
 protected:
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
    id = window.model().entryAt(1)->id;
    window.notesField()->setPlainText(QString::fromUtf8("未存的笔记"));
    EXPECT_TRUE(window.close());
  }
  journal::Journal j(path_);
  EXPECT_EQ(j.Get(id)->notes, "未存的笔记");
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
      e.created = e.updated = "2021-01-01T00:00:00Z";
      many.push_back(e);
    }
    j.Import(many);
  }
  ui::JournalWindow window(path_);
  EXPECT_EQ(window.model().rowCount(), ui::JournalModel::kPage);
  while (window.model().canFetchMore({})) {
    window.model().fetchMore({});
  }
  EXPECT_EQ(window.model().rowCount(), 1003);
}

}  // namespace
}  // namespace orvane::testing

int main(int argc, char** argv) {
  // Test discovery runs the program too, without the tests' environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
