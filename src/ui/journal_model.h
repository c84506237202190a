// The journal's entries as a list for a view: fetched page by page as the view scrolls, so that
// opening a journal of 100,000 entries reads only the first rows.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace orvane::ui {

// What the window calls an outcome (journal::kOutcomes): 待验, 应验, 部分应验, 不应验; the code
// itself for one it does not know.
QString OutcomeLabel(std::string_view outcome);

class JournalModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kDate, kMatter, kHexagrams, kOutcome, kColumnCount };
  static constexpr int kPage = 200;

  // `journal` must outlive the model.
  explicit JournalModel(journal::Journal& journal, QObject* parent = nullptr);

  // Shows the entries `filter` selects (its limit and offset are the model's own).
  void setFilter(const journal::Filter& filter);
  // Reads the rows shown so far again, after a change to the journal.
  void reload();
  // The entry of `row`, or nullptr outside the rows fetched.
  const journal::Entry* entryAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  void fetchPage();  // the next kPage rows, unless all are here

  journal::Journal& journal_;
  journal::Filter filter_;
  std::vector<journal::Entry> rows_;
  bool at_end_ = false;
};

}  // namespace orvane::ui
