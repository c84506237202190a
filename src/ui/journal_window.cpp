#include "ui/journal_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/journal_model.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setAccessibleName(QString::fromUtf8(name));
  return widget;
}

}  // namespace

JournalWindow::JournalWindow(const std::string& path, QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(std::make_unique<journal::Journal>(path)) {
  setWindowTitle(QString::fromUtf8("卦例"));
  setAccessibleName(QString::fromUtf8("卦例"));
  model_ = new JournalModel(*journal_, this);
  search_ = Named(new QLineEdit, "搜索");
  search_->setPlaceholderText(QString::fromUtf8("搜索占事、笔记"));
  outcome_filter_ = Named(new QComboBox, "应验筛选");
  outcome_filter_->addItem(QString::fromUtf8("全部"), QString());
  for (const std::string_view o : journal::kOutcomes) {
    outcome_filter_->addItem(QString::fromUtf8(o.data(), static_cast<int>(o.size())),
                             QString::fromUtf8(o.data(), static_cast<int>(o.size())));
  }
  list_ = Named(new QTableView, "卦例列表");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->verticalHeader()->hide();
  chart_ = Named(new QPlainTextEdit, "卦");
  chart_->setReadOnly(true);
  chart_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QString::fromUtf8(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  chart_->setFont(font);
  notes_ = Named(new QPlainTextEdit, "笔记");
  use_god_ = Named(new QLineEdit, "用神");
  timing_ = Named(new QLineEdit, "应期");
  outcome_ = Named(new QComboBox, "应验");
  for (const std::string_view o : journal::kOutcomes) {
    outcome_->addItem(QString::fromUtf8(o.data(), static_cast<int>(o.size())));
  }
  delete_ = Named(new QPushButton(QString::fromUtf8("删除")), "删除");
  undo_ = Named(new QPushButton(QString::fromUtf8("撤销删除")), "撤销删除");
  undo_->setEnabled(false);
  status_ = Named(new QLabel, "状态");

  auto* filters = new QHBoxLayout;
  filters->addWidget(search_, 1);
  filters->addWidget(outcome_filter_);
  auto* fields = new QFormLayout;
  fields->addRow(QString::fromUtf8("笔记"), notes_);
  fields->addRow(QString::fromUtf8("用神"), use_god_);
  fields->addRow(QString::fromUtf8("应期"), timing_);
  fields->addRow(QString::fromUtf8("应验"), outcome_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(delete_);
  buttons->addWidget(undo_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(list_, 2);
  layout->addWidget(chart_, 3);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->addWidget(status_);

  connect(search_, &QLineEdit::textChanged, this, &JournalWindow::applyFilter);
  connect(outcome_filter_, &QComboBox::currentIndexChanged, this, &JournalWindow::applyFilter);
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    saveFields();
    showSelected();
  });
  connect(outcome_, &QComboBox::activated, this, [this] { saveFields(); });
  connect(use_god_, &QLineEdit::editingFinished, this, [this] { saveFields(); });
  connect(timing_, &QLineEdit::editingFinished, this, [this] { saveFields(); });
  connect(delete_, &QPushButton::clicked, this, &JournalWindow::deleteSelected);
  connect(undo_, &QPushButton::clicked, this, &JournalWindow::undoDelete);
  notes_->installEventFilter(this);
  resize(720, 760);
}

JournalWindow::~JournalWindow() = default;

void JournalWindow::applyFilter() {
  saveFields();
  journal::Filter f;
  if (!search_->text().trimmed().isEmpty()) {
    f.text = search_->text().toStdString();
  }
  if (const QString o = outcome_filter_->currentData().toString(); !o.isEmpty()) {
    f.outcome = o.toStdString();
  }
  selected_id_.clear();
  model_->setFilter(f);
  showSelected();
}

void JournalWindow::showSelected() {
  const journal::Entry* e = model_->entryAt(list_->currentIndex().row());
  selected_id_ = e != nullptr ? e->id : std::string();
  if (e == nullptr) {
    chart_->clear();
    notes_->clear();
    use_god_->clear();
    timing_->clear();
    return;
  }
  // The chart is made again; a different one is shown beside the kept one, never instead.
  const journal::Replay replay = journal::ReplayEntry(*e);
  QString text = Q(e->chart_text);
  if (!replay.same) {
    text = QString::fromUtf8("（保存的卦，版本 ") + Q(replay.stored_version) +
           QString::fromUtf8("）\n") + text + QString::fromUtf8("\n（现在排出的卦）\n") +
           (replay.made_now.empty() ? Q(replay.reason) : Q(replay.made_now));
  }
  chart_->setPlainText(text);
  notes_->setPlainText(Q(e->notes));
  use_god_->setText(Q(e->use_god));
  timing_->setText(Q(e->timing_text));
  outcome_->setCurrentText(Q(e->outcome));
  report(replay.same ? QString() : QString::fromUtf8("现在排出的卦与保存的不同"));
}

bool JournalWindow::saveFields() {
  const journal::Entry* e = nullptr;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (model_->entryAt(row)->id == selected_id_) {
      e = model_->entryAt(row);
    }
  }
  if (e == nullptr) {
    return true;
  }
  const std::string notes = notes_->toPlainText().toStdString();
  const std::string use_god = use_god_->text().toStdString();
  const std::string timing = timing_->text().toStdString();
  const std::string outcome = outcome_->currentText().toStdString();
  try {
    if (notes != e->notes) {
      journal_->SetNotes(e->id, notes);
    }
    if (use_god != e->use_god) {
      journal_->SetUseGod(e->id, use_god);
    }
    if (timing != e->timing_text) {
      journal_->SetTiming(e->id, timing, e->timing_date);
    }
    if (outcome != e->outcome) {
      journal_->Verify(e->id, outcome, e->outcome_date, e->outcome_notes);
    }
  } catch (const journal::Error& error) {
    report(QString::fromUtf8(error.what()));
    return false;
  }
  if (notes != e->notes || use_god != e->use_god || timing != e->timing_text ||
      outcome != e->outcome) {
    const int row = list_->currentIndex().row();
    const QSignalBlocker block(list_->selectionModel());
    model_->reload();
    list_->setCurrentIndex(model_->index(row, 0));
  }
  return true;
}

void JournalWindow::deleteSelected() {
  if (selected_id_.empty() || !saveFields()) {
    return;
  }
  try {
    journal_->Delete(selected_id_);
  } catch (const journal::Error& error) {
    report(QString::fromUtf8(error.what()));
    return;
  }
  last_deleted_ = selected_id_;
  selected_id_.clear();
  undo_->setEnabled(true);
  model_->reload();
  showSelected();
}

void JournalWindow::undoDelete() {
  if (last_deleted_.empty()) {
    return;
  }
  try {
    journal_->Undelete(last_deleted_);
  } catch (const journal::Error& error) {
    report(QString::fromUtf8(error.what()));
    return;
  }
  last_deleted_.clear();
  undo_->setEnabled(false);
  model_->reload();
}

void JournalWindow::report(const QString& text) { status_->setText(text); }

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == notes_ && event->type() == QEvent::FocusOut) {
    saveFields();
  }
  return QWidget::eventFilter(watched, event);
}

void JournalWindow::closeEvent(QCloseEvent* event) {
  // What was typed is never lost: a note the journal refused keeps the window open.
  if (!saveFields()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace orvane::ui
