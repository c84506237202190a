// The journal window's list and read-only display: the first entry selected, the count of
// matches, the tags of an entry shown and added to, and a journal that cannot be written shown
// as such with its fields disabled.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>

#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/messages.h"

namespace orvane::ui {

// An entry's tags as the tag field shows them.
QString JournalTagText(const journal::Entry& e) {
  QStringList tags;
  for (const std::string& t : e.tags) {
    tags << QString::fromStdString(t);
  }
  return tags.join(QLatin1Char(' '));
}

QString JournalReadOnlyNote() {
  return QString::fromUtf8("此卦例文件是只读的（文件或其所在文件夹不可写）：可以查看，不能修改");
}

// Runs near the end of the constructor, once every widget it disables exists. It returns at once
// for a journal that can be written.
void JournalWindow::showReadOnly() {
  if (!journal_->read_only()) {
    return;
  }
  setWindowTitle(QString::fromUtf8("卦例（只读）"));
  for (QWidget* w : std::initializer_list<QWidget*>{notes_, use_god_, timing_, outcome_, tags_,
                                                    delete_, undo_}) {
    w->setEnabled(false);
  }
  notes_->setPlaceholderText(QString::fromUtf8("只读：不能修改"));
  // An empty text makes report() show JournalReadOnlyNote() here, since the journal is read-only.
  report({});
}

void JournalWindow::selectFirst() {
  // A row already current is left alone. Setting one fires currentRowChanged, which saves the
  // fields and then shows the new row.
  if (model_->rowCount() > 0 && !list_->currentIndex().isValid()) {
    list_->setCurrentIndex(model_->index(0, 0));
  }
  showCount();
}

void JournalWindow::showCount() {
  const int rows = model_->rowCount();
  // While more rows can be fetched, rowCount() covers only those read so far, so the label gives a
  // lower bound instead of a total.
  count_->setText(model_->canFetchMore({}) ? QString::fromUtf8("%1 条以上").arg(rows)
                                           : QString::fromUtf8("共 %1 条").arg(rows));
}

void JournalWindow::saveTags() {
  const journal::Entry* e = selectedEntry();
  if (e == nullptr || journal_->read_only()) {
    return;
  }
  std::vector<std::string> added;
  bool dropped = false;
  // Splits at runs of white space and of both comma forms: "a, b，a" gives a, b, a, and the loop
  // below then adds a and b once each, if the entry has neither.
  const QStringList typed =
      tags_->text().split(QRegularExpression(QStringLiteral("[\\s,，]+")), Qt::SkipEmptyParts);
  for (const QString& t : typed) {
    const std::string tag = t.toStdString();
    if (std::find(e->tags.begin(), e->tags.end(), tag) == e->tags.end() &&
        std::find(added.begin(), added.end(), tag) == added.end()) {
      added.push_back(tag);
    }
  }
  // Compared before the reload below, because e points into the model's rows.
  for (const std::string& kept : e->tags) {
    dropped = dropped || !typed.contains(QString::fromStdString(kept));
  }
  if (!added.empty()) {
    try {
      journal_->AddTags(e->id, added);
    } catch (const journal::Error& error) {
      report(JournalMessage(error));
      return;
    }
    // The row is noted before the reload and made current again after it. With the selection
    // model's signals blocked, this does not run saveFields() and showSelected() halfway through.
    const int row = list_->currentIndex().row();
    const QSignalBlocker block(list_->selectionModel());
    model_->reload();
    list_->setCurrentIndex(model_->index(row, 0));
  }
  // Looked up afresh, as e may not outlive the reload. Writing the stored tags back also restores
  // a tag that was erased from the field.
  if (const journal::Entry* now = selectedEntry(); now != nullptr) {
    tags_->setText(JournalTagText(*now));
  }
  if (dropped) {
    report(QString::fromUtf8("标签只能添加，不能删除"));
  }
}

}  // namespace orvane::ui
