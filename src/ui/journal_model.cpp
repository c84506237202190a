/*
 * Turns the results of journal_.List into table rows kept in rows_, which attached views read
 * through data. The number of rows held doubles as the offset of the next page, so rows_ is either
 * extended at its end or replaced as a whole. setFilter starts again from the first page, reload
 * repeats one query wide enough for what was held, and at_end_ stops further fetching. Changes to
 * rows_ sit between Qt's reset or insert notices, without which a view would keep stale indexes.
 */
#include "ui/journal_model.h"

#include <iterator>

namespace orvane::ui {

QString OutcomeLabel(std::string_view outcome) {
  // In the order of journal::kOutcomes.
  static const char* const kLabels[] = {"待验", "应验", "部分应验", "不应验"};
  // Labels and codes are paired by index, so a new outcome needs its label at the same place; the
  // assertion catches a differing count, not a differing order.
  static_assert(std::size(kLabels) == std::size(journal::kOutcomes));
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    if (journal::kOutcomes[i] == outcome) {
      return QString::fromUtf8(kLabels[i]);
    }
  }
  // A string_view need not end in a zero byte, so the size is passed along.
  return QString::fromUtf8(outcome.data(), static_cast<qsizetype>(outcome.size()));
}

JournalModel::JournalModel(journal::Journal& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal) {
  setFilter({});
}

void JournalModel::setFilter(const journal::Filter& filter) {
  beginResetModel();
  filter_ = filter;
  rows_.clear();
  at_end_ = false;
  endResetModel();
  // The first page comes after the reset has ended, as an ordinary insertion.
  fetchPage();
}

void JournalModel::reload() {
  const auto shown = static_cast<int>(rows_.size());
  beginResetModel();
  rows_.clear();
  at_end_ = false;
  journal::Filter page = filter_;
  // With 450 rows shown the limit is 450; with 30 it is 200, so a short list can still grow to a
  // full page.
  page.limit = std::max(shown, kPage);
  page.offset = 0;
  rows_ = journal_.List(page);
  at_end_ = static_cast<int>(rows_.size()) < page.limit;
  endResetModel();
}

// The pointer goes into rows_, so it holds until the next fetch, reload or setFilter.
const journal::Entry* JournalModel::entryAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)]
                                                          : nullptr;
}

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  const journal::Entry* e = entryAt(index.row());
  if (e == nullptr || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return {};
  }
  switch (index.column()) {
    case kDate:
      return QString::fromStdString(e->request.date);
    case kMatter:
      return QString::fromStdString(e->request.matter.empty() ? std::string(kDefaultMatter)
                                                              : e->request.matter);
    case kHexagrams:
      return QString::fromStdString(
          e->changed_name.empty() ? e->primary_name : e->primary_name + "→" + e->changed_name);
    case kOutcome:
      return OutcomeLabel(e->outcome);
    default:
      return {};
  }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  static const char* const kHeaders[] = {"日期", "占事", "卦", "应验"};
  return section >= 0 && section < kColumnCount ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !at_end_;
}

void JournalModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) {
    fetchPage();
  }
}

void JournalModel::fetchPage() {
  if (at_end_) {
    return;
  }
  journal::Filter page = filter_;
  page.limit = kPage;
  page.offset = static_cast<int64_t>(rows_.size());
  std::vector<journal::Entry> more;
  try {
    more = journal_.List(page);
  } catch (const journal::Error&) {
    at_end_ = true;  // the window shows the error when it next writes
    return;
  }
  // A short page is the last one. With exactly 400 entries the second page is full, and a third,
  // empty one sets the flag.
  at_end_ = static_cast<int>(more.size()) < kPage;
  if (more.empty()) {
    return;
  }
  const auto first = static_cast<int>(rows_.size());
  // The last row is inclusive: 50 rows added to 200 are announced as 200 to 249.
  beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
  for (journal::Entry& e : more) {
    rows_.push_back(std::move(e));
  }
  endInsertRows();
}

}  // namespace orvane::ui
