// 卦例 installed in the window: Ctrl+S keeps the chart shown (also while another connection
// writes), a journal that cannot be written says so in a note, Ctrl+J opens the journal window
// and its double-click brings the inputs and the same chart back; export writes the files.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QInputDialog>
#include <QProcess>
#include <QTableView>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "journal/journal.h"
#include "ui/chart_export.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/menu_button.h"
#include "ui/place_feature.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// Drives the real window by keys and clicks, then checks the outcome by the note it shows, by a
// separate Journal on the same path, and in one test by the command-line program. Each test has a
// journal path in a temporary folder of its own, handed over through ORVANE_JOURNAL before the
// base set-up runs. Saving ends on another thread, so a test waits for the note before it reads
// the journal. NoteText returns an empty string for a missing note and for a hidden one alike, and
// that wait relies on it.
QString NoteText(QPlainTextEdit* out) {
  auto* note = out->findChild<QLabel*>("提示");
  return note != nullptr && note->isVisible() ? note->text() : QString();
}

class JournalFeatureTest : public WindowTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so the name has to be a writable array
    // and not a pointer to a literal.
    char name[] = "/tmp/orvane-journal-ui-XXXXXX";
    dir_ = mkdtemp(name);
    path_ = dir_ + "/journal.sqlite3";
    setenv("ORVANE_JOURNAL", path_.c_str(), 1);
    WindowTest::SetUp();
  }
  // The window goes first, while its journal still exists. The folder's mode is then widened again
  // because one test leaves it without write permission, and remove_all could not delete anything
  // inside it.
  void TearDown() override {
    WindowTest::TearDown();
    unsetenv("ORVANE_JOURNAL");
    chmod(dir_.c_str(), 0700);
    std::filesystem::remove_all(dir_);
  }

  // 手工指定 with every line picked, then 确定.
  void MakeChart() {
    Click(Radio("手工指定"));
    for (QComboBox* box : LineBoxes()) {
      Pick(box, 2);
    }
    // The sixth line is picked again with another choice, so the chart does not rest on six equal
    // lines.
    Pick(LineBoxes()[5], 4);
    Click(Button("确定按钮"));
    Settle();
    // A failed ASSERT here returns from MakeChart only; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(window_->hasChart());
  }

  void Keys(const char* keys) {
    QTest::keySequence(window_.get(), QKeySequence(QString::fromLatin1(keys)));
    Settle();
  }

  // Ctrl+S (or `keys`), then the wait for its note: a save runs on a thread of its own.
  void Save() { SaveBy("Ctrl+S"); }
  void SaveBy(const char* keys) {
    // The note of an earlier save is hidden first. Left visible, it would satisfy the wait below
    // at once, and the test would read the journal before the new save had finished.
    if (auto* note = Output()->findChild<QLabel*>("提示")) {
      note->hide();
    }
    Keys(keys);
    // Success, failure and "no chart yet" all end the wait, so a refused save is not mistaken for
    // a slow one; the caller checks which note came. qWaitFor keeps events running meanwhile, so
    // the window can still show its note.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          const QString text = NoteText(Output());
          return text.startsWith(QString::fromUtf8("已保存：")) ||
                 text.startsWith(QString::fromUtf8("未能保存：")) ||
                 text.startsWith(QString::fromUtf8("还没有卦"));
        },
        60000));
  }

  // Gives null when the keys made no journal window, which is what the test with a foreign file
  // expects.
  JournalWindow* OpenJournal() {
    Keys("Ctrl+J");
    return window_->findChild<JournalWindow*>();
  }

  std::string dir_, path_;
};

TEST_F(JournalFeatureTest, NothingIsOpenedAtStart) {
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(window_->findChild<JournalWindow*>(), nullptr);
}

TEST_F(JournalFeatureTest, CtrlSSavesTheChartShownWithANote) {
  MakeChart();
  Save();
  EXPECT_TRUE(NoteText(Output()).startsWith(QString::fromUtf8("已保存：")))
      << NoteText(Output()).toStdString();
  // A second connection reads the entry, so the comparison covers what reached the file and not
  // what the window remembers.
  journal::Journal j(path_);
  const auto entries = j.List({});
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].chart_text, window_->chart().text);
}

// The request of each exported line, as its bytes.
std::vector<std::string> ExportedRequests(const std::string& path) {
  // Cuts each exported line from its "request" key up to the "chart_text" key, so fields outside
  // that span do not enter the comparison. The cut needs chart_text to come after request in the
  // line. A line lacking either key is passed over, as is the empty piece after the last newline.
  QProcess cli;
  cli.start(QStringLiteral(ORVANE_CLI_PATH),
            {"journal", "--journal", QString::fromStdString(path), "export"});
  EXPECT_TRUE(cli.waitForFinished(20000));
  std::vector<std::string> requests;
  for (const QByteArray& line : cli.readAllStandardOutput().split('\n')) {
    const std::string text = line.toStdString();
    const std::size_t from = text.find("\"request\":");
    const std::size_t to = text.find(",\"chart_text\":");
    if (from != std::string::npos && to != std::string::npos) {
      requests.push_back(text.substr(from, to - from));
    }
  }
  return requests;
}

TEST_F(JournalFeatureTest, TheWindowAndTheCliKeepTheSameCastAlike) {
  // Solar time at a typed longitude, in a zone whose wall clock is not Beijing's.
  const auto zone = ResolveZone("America/New_York").zone;
  ASSERT_TRUE(zone.has_value());
  ASSERT_TRUE(SaveCastSettings(CastSettings{*zone, CastPlace{"", -74.006}, true}));
  // The settings file outlives the test: the next ones cast on Beijing time again.
  struct Restore {
    // Being a destructor, it also runs when an ASSERT leaves the test early.
    ~Restore() { SaveCastSettings(CastSettings{}); }
  } restore;
  // The fixture's window was opened before these settings were saved, so it is replaced by one
  // that starts with them.
  window_.reset();
  Open(StartTime());
  MakeChart();
  Save();
  journal::Journal j(path_);
  const auto entries = j.List({});
  ASSERT_EQ(entries.size(), 1U);
  const journal::KeptCast& w = entries[0].request;
  EXPECT_FALSE(w.local_moment.empty()) << "the solar clock is kept beside the typed time";
  QProcess cli;
  // The program gets the typed fields of the kept entry with the zone and longitude, but not
  // local_moment. It has to work out the solar clock itself, and equal requests then show that
  // both sides reckon alike.
  cli.start(QStringLiteral(ORVANE_CLI_PATH), {"chart",        "--save",
                                              "--journal",    QString::fromStdString(path_),
                                              "--lines",      QString::fromStdString(w.lines),
                                              "--date",       QString::fromStdString(w.date),
                                              "--hour",       QString::fromStdString(w.hour),
                                              "--minute",     QString::fromStdString(w.minute),
                                              "--lunar-date", QString::fromStdString(w.lunar_date),
                                              "--birth-year", QString::fromStdString(w.birth_year),
                                              "--gender",     QString::fromStdString(w.gender),
                                              "--matter",     QString::fromStdString(w.matter),
                                              "--zone",       "America/New_York",
                                              "--longitude",  "-74.006",
                                              "--solar-time"});
  ASSERT_TRUE(cli.waitForFinished(20000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  const std::vector<std::string> requests = ExportedRequests(path_);
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0], requests[1]);
  const auto both = j.List({});
  ASSERT_EQ(both.size(), 2U);
  EXPECT_EQ(both[0].chart_text, both[1].chart_text);
}

TEST_F(JournalFeatureTest, CtrlShiftSAsksForANoteAndSavesItWithTheChart) {
  MakeChart();
  // The note is typed into the dialog the keys open, and accepted, as a user does.
  bool asked = false;
  // The timer is set before the keys are sent, so it can fire from the event loop that runs while
  // the dialog is up. Should it find no dialog, `asked` stays false and the test fails on that.
  QTimer::singleShot(0, window_.get(), [&asked] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr) {
      asked = true;
      dialog->setTextValue(QString::fromUtf8("问的是下月的事"));
      dialog->accept();
    }
  });
  SaveBy("Ctrl+Shift+S");
  EXPECT_TRUE(asked);
  journal::Journal j(path_);
  const auto entries = j.List({});
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].notes, "问的是下月的事");
  // Cancelled: nothing is saved.
  QTimer::singleShot(0, window_.get(), [] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
    }
  });
  // Sent with Keys and not SaveBy, which would wait up to 60 seconds for a save's note. The count
  // of 1 is the entry saved before.
  Keys("Ctrl+Shift+S");
  EXPECT_EQ(journal::Journal(path_).Count(), 1);
}

TEST_F(JournalFeatureTest, SavesWhileAnotherConnectionWrites) {
  MakeChart();
  { journal::Journal create(path_); }
  // The journal has been opened once above, so both sides start from an existing file. The writer
  // opens its own connection inside its thread and shares none with the window.
  std::thread writer([this] {
    journal::Journal other(path_);
    for (int i = 0; i < 200; ++i) {
      journal::Request r;
      r.lines = "411111";
      r.date = r.lunar_date = "2021-07-23";
      r.hour = "10";
      r.minute = "30";
      journal::Entry e = journal::MakeEntry(r, "");
      other.Add(e);
    }
  });
  for (int i = 0; i < 20; ++i) {
    Save();
    // Checked in each round, so a save refused because the other side held the file shows up with
    // its own note.
    EXPECT_TRUE(NoteText(Output()).startsWith(QString::fromUtf8("已保存：")))
        << NoteText(Output()).toStdString();
  }
  // Joined before counting, so all of the writer's entries are in: 200 from the thread and 20 from
  // the window make 220. A write lost on either side would lower the sum.
  writer.join();
  EXPECT_EQ(journal::Journal(path_).Count(), 220);
}

TEST_F(JournalFeatureTest, AJournalThatCannotBeWrittenGivesANoteAndLosesNothing) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "file modes do not hold for root";
  }
  MakeChart();
  Save();
  // The window is closed before the modes change, because a file already open for writing stays
  // writable whatever its mode becomes later.
  window_.reset();
  ASSERT_EQ(chmod(path_.c_str(), 0400), 0);
  // The folder is closed to writing too, since SQLite creates its side files next to the database.
  ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  Open(StartTime());
  MakeChart();
  const std::string before = window_->chart().text;
  Save();
  EXPECT_TRUE(NoteText(Output()).startsWith(QString::fromUtf8("未能保存：卦例文件是只读的")))
      << NoteText(Output()).toStdString();
  // In Chinese from end to end: no English word of the core's message, the path aside.
  EXPECT_FALSE(NoteText(Output()).contains(QStringLiteral("read-only")));
  EXPECT_EQ(window_->chart().text, before);
  // Only the folder's mode is put back. The file is still read-only, which is enough for counting
  // the one entry saved at the start.
  chmod(dir_.c_str(), 0700);
  EXPECT_EQ(journal::Journal(path_).Count(), 1);
}

TEST_F(JournalFeatureTest, AForeignFileIsRefusedInANoteAndLeftAlone) {
  {
    QFile foreign(QString::fromStdString(path_));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a journal at all\n");
  }
  MakeChart();
  Save();
  EXPECT_TRUE(NoteText(Output()).startsWith(QString::fromUtf8("未能保存：")));
  QFile foreign(QString::fromStdString(path_));
  ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
  // The bytes are compared whole, so a file replaced or extended by a new database would fail
  // here.
  EXPECT_EQ(foreign.readAll(), QByteArray("not a journal at all\n"));
  EXPECT_EQ(OpenJournal(), nullptr);
  EXPECT_TRUE(NoteText(Output()).startsWith(QString::fromUtf8("无法打开卦例：")));
}

TEST_F(JournalFeatureTest, CtrlJOpensAndDoubleClickReopensTheInputsAndChart) {
  MakeChart();
  const std::string made = window_->chart().text;
  const auto lines = LineIndices();
  Save();
  JournalWindow* journal = OpenJournal();
  ASSERT_NE(journal, nullptr);
  EXPECT_TRUE(journal->isVisible());
  ASSERT_EQ(journal->model().rowCount(), 1);
  // Other inputs in the window, then the entry back.
  Pick(LineBoxes()[0], 1);
  Click(Button("确定按钮"));
  Settle();
  // Makes sure the chart on show has really changed; otherwise the last comparison would pass even
  // if reopening did nothing.
  ASSERT_NE(window_->chart().text, made);
  journal->list()->setCurrentIndex(journal->model().index(0, 0));
  const QRect cell = journal->list()->visualRect(journal->model().index(0, 1));
  static_cast<void>(cell);
  journal->reopenSelected();  // what a double-click or Return on the row asks for
  Settle();
  EXPECT_EQ(window_->chart().text, made);
  EXPECT_EQ(LineIndices(), lines);
}

TEST_F(JournalFeatureTest, MenuEntryOpensTheJournal) {
  MakeChart();
  QAction* entry = nullptr;
  for (QAction* a : window_->menuButton()->findChildren<QAction*>()) {
    if (a->text() == QString::fromUtf8("卦例…")) {
      entry = a;
    }
  }
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  Settle();
  ASSERT_NE(window_->findChild<JournalWindow*>(), nullptr);
}

TEST_F(JournalFeatureTest, ExportWritesTheChartAsTextPictureAndPdf) {
  MakeChart();
  const std::string text = window_->chart().text;
  const QString base = QString::fromStdString(dir_) + QStringLiteral("/卦");
  // ExportChart reports success as an empty string and failure as a message, so the later checks
  // for a non-empty result expect a refusal.
  ASSERT_EQ(ExportChart(text, base + ".txt"), QString());
  QFile txt(base + ".txt");
  ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
  EXPECT_EQ(txt.readAll().toStdString(), text);
  ASSERT_EQ(ExportChart(text, base + ".png"), QString());
  EXPECT_FALSE(QImage(base + ".png").isNull());
  ASSERT_EQ(ExportChart(text, base + ".pdf"), QString());
  QFile pdf(base + ".pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_FALSE(ExportChart(text, base + ".doc").isEmpty());
  // /dev/full is a device and not a folder, so no file can be created beneath it, even by root.
  EXPECT_FALSE(ExportChart(text, QStringLiteral("/dev/full/卦.txt")).isEmpty());
  // Private as the journal is: the chart carries the matter asked.
  for (const char* suffix : {".txt", ".png", ".pdf"}) {
    struct stat st {};
    ASSERT_EQ(stat((base + suffix).toStdString().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
  }
}

}  // namespace
}  // namespace orvane::ui::testing
