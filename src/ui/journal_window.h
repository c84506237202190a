// The journal window: the kept casts in a list fetched as it scrolls, a search field and
// filters (outcome, hexagram, moving line, dates, tag), the selected entry's chart (made again
// and compared with the kept text), and its notes, 用神, 应期 and outcome, saved on leaving each
// field and on closing; export, print and a double-click (or Return) that hands the entry's
// inputs back to the main window.
#pragma once

#include <QSize>
#include <QWidget>
#include <memory>
#include <string>

#include "journal/journal.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvane::ui {

class JournalModel;

// An entry's tags as the window shows them, one space between.
QString JournalTagText(const journal::Entry& e);
// What the status line of a read-only journal's window says while nothing else is to be said.
QString JournalReadOnlyNote();

class JournalWindow : public QWidget {
  Q_OBJECT

 public:
  // Opens the journal at `path`; throws journal::Error when it cannot.
  explicit JournalWindow(const std::string& path, QWidget* parent = nullptr);
  // Shows `journal`, which the window shares with its owner (not null): one store per file in
  // a process, so that SQLite keeps all its locks in one place.
  explicit JournalWindow(std::shared_ptr<journal::Journal> journal, QWidget* parent = nullptr);
  ~JournalWindow() override;

  JournalModel& model() { return *model_; }
  QTableView* list() const { return list_; }
  QLineEdit* searchField() const { return search_; }
  QPlainTextEdit* chartView() const { return chart_; }
  QPlainTextEdit* notesField() const { return notes_; }
  QLabel* statusLine() const { return status_; }
  QLineEdit* hexagramFilter() const { return hexagram_filter_; }
  QComboBox* movingFilter() const { return moving_filter_; }
  QLineEdit* fromFilter() const { return from_filter_; }
  QLineEdit* toFilter() const { return to_filter_; }
  QLineEdit* tagFilter() const { return tag_filter_; }
  QComboBox* outcomeField() const { return outcome_; }
  QPushButton* undoButton() const { return undo_; }
  QLineEdit* tagsField() const { return tags_; }
  QLabel* countLabel() const { return count_; }

  // The size the window opens at, unless one is kept from before: ten rows of the list and
  // more in view.
  static constexpr QSize kDefaultSize{760, 720};

  // Saves what the fields hold into the selected entry; false (and the status line says why)
  // when the journal refused it.
  bool saveFields();
  void deleteSelected();
  void undoDelete();
  // Asks for reopenRequested with the selected entry's request; the status line says why not
  // when its request cannot be read.
  void reopenSelected();
  // The selected entry's chart as kept, or empty.
  std::string selectedChartText() const;

 signals:
  // The entry's inputs, for the main window to show and make again.
  void reopenRequested(const orvane::ChartRequest& request);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fitColours();
  void createFilters();
  void createList();
  void createLayout();
  void createKeys();
  void applyFilter();
  const journal::Entry* selectedEntry() const;
  void showSelected();
  void report(const QString& text);
  void showReadOnly();
  void selectFirst();  // the first row, when none is current; and the count of rows
  void showCount();
  void saveTags();  // adds the tags typed that the entry has not

  std::shared_ptr<journal::Journal> journal_;
  JournalModel* model_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* outcome_filter_ = nullptr;
  QLineEdit* hexagram_filter_ = nullptr;
  QComboBox* moving_filter_ = nullptr;
  QLineEdit* from_filter_ = nullptr;
  QLineEdit* to_filter_ = nullptr;
  QLineEdit* tag_filter_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* print_ = nullptr;
  QTableView* list_ = nullptr;
  QPlainTextEdit* chart_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QLineEdit* use_god_ = nullptr;
  QLineEdit* timing_ = nullptr;
  QComboBox* outcome_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* undo_ = nullptr;
  QLabel* status_ = nullptr;
  QLineEdit* tags_ = nullptr;
  QLabel* count_ = nullptr;
  std::string selected_id_;
  std::string last_deleted_;
  bool fitting_colours_ = false;
};

}  // namespace orvane::ui
