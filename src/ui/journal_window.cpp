#include "ui/journal_window.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/accessible_combo.h"
#include "ui/chart_export.h"
#include "ui/colours.h"
#include "ui/journal_model.h"
#include "ui/messages.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr double kHintFade = 0.5;  // a field's hint, between its text and its background

// The outcomes as the window names them, each with its code as the item's data.
void AddOutcomes(QComboBox* box) {
  for (const std::string_view o : journal::kOutcomes) {
    box->addItem(OutcomeLabel(o), QString::fromUtf8(o.data(), static_cast<qsizetype>(o.size())));
  }
}

// Sets the name a screen reader speaks and returns the same pointer, so a widget can be made,
// named and stored in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setAccessibleName(QString::fromUtf8(name));
  return widget;
}

// How long an edit waits for another connection's write: long enough for a save's, short
// enough not to be felt.
constexpr int64_t kEditWaitMs = 250;

}  // namespace

JournalWindow::JournalWindow(const std::string& path, QWidget* parent)
    : JournalWindow(std::make_shared<journal::Journal>(path), parent) {}

JournalWindow::JournalWindow(std::shared_ptr<journal::Journal> journal, QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(std::move(journal)) {
  setWindowTitle(QString::fromUtf8("卦例"));
  setAccessibleName(QString::fromUtf8("卦例"));
  // Its edits run on the event loop: while another program (an import) writes the journal,
  // an edit is refused at once with the reason, and its fields keep what was typed.
  journal_->SetBusyWait(kEditWaitMs);
  model_ = new JournalModel(*journal_, this);
  createFilters();
  createList();
  chart_ = Named(new QPlainTextEdit, "卦");
  chart_->setReadOnly(true);
  chart_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QString::fromUtf8(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  chart_->setFont(font);
  notes_ = Named(new QPlainTextEdit, "笔记");
  use_god_ = Named(new QLineEdit, "用神");
  timing_ = Named(new QLineEdit, "应期");
  outcome_ = Named(new ComboBox, "应验");
  AddOutcomes(outcome_);
  delete_ = Named(new QPushButton(QString::fromUtf8("删除")), "删除");
  undo_ = Named(new QPushButton(QString::fromUtf8("撤销删除")), "撤销删除");
  undo_->setEnabled(false);
  undo_->setToolTip(QString::fromUtf8("撤销删除（在列表中按 Ctrl+Z）"));
  delete_->setToolTip(QString::fromUtf8("删除所选卦例（在列表中按 Delete）"));
  export_ = Named(new QPushButton(QString::fromUtf8("导出为…")), "导出为");
  print_ = Named(new QPushButton(QString::fromUtf8("打印…")), "打印");
  status_ = Named(new QLabel, "状态");
  tags_ = Named(new QLineEdit, "标签");
  tags_->setPlaceholderText(QString::fromUtf8("添加标签，以空格分开"));
  count_ = Named(new QLabel, "条数");

  createLayout();
  fitColours();

  connect(outcome_, &QComboBox::activated, this, [this] { saveFields(); });
  connect(use_god_, &QLineEdit::editingFinished, this, [this] { saveFields(); });
  connect(timing_, &QLineEdit::editingFinished, this, [this] { saveFields(); });
  connect(tags_, &QLineEdit::editingFinished, this, &JournalWindow::saveTags);
  connect(delete_, &QPushButton::clicked, this, &JournalWindow::deleteSelected);
  connect(undo_, &QPushButton::clicked, this, &JournalWindow::undoDelete);
  notes_->installEventFilter(this);
  createKeys();
  connect(model_, &QAbstractItemModel::modelReset, this, &JournalWindow::showCount);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &JournalWindow::showCount);
  showReadOnly();
  resize(kDefaultSize);
  selectFirst();
}

void JournalWindow::createList() {
  list_ = Named(new QTableView, "卦例列表");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  // Rows as tall as a line of text and a little air: ten and more in view at the default size.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  // The longest pair of names (four characters each and an arrow) on one line; the matter
  // takes what is left.
  QHeaderView* header = list_->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(JournalModel::kMatter, QHeaderView::Stretch);
  header->resizeSection(
      JournalModel::kHexagrams,
      list_->fontMetrics().horizontalAdvance(QString::fromUtf8("乾乾乾乾→乾乾乾乾")) +
          2 * list_->fontMetrics().averageCharWidth() + 8);
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    saveFields();
    showSelected();
  });
  // A row selected without moving the current one (a screen reader's select action) is the
  // entry shown, as a click would make it.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.size() == 1 && rows.front().row() != list_->currentIndex().row()) {
      list_->setCurrentIndex(rows.front());
    }
  });
}

void JournalWindow::createLayout() {
  auto* filters = new QHBoxLayout;
  filters->addWidget(search_, 1);
  filters->addWidget(outcome_filter_);
  auto* more_filters = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{hexagram_filter_, moving_filter_, from_filter_,
                                                    to_filter_, tag_filter_}) {
    more_filters->addWidget(w);
  }
  filters->addWidget(count_);
  auto* fields = new QFormLayout;
  fields->addRow(QString::fromUtf8("笔记"), notes_);
  fields->addRow(QString::fromUtf8("标签"), tags_);
  fields->addRow(QString::fromUtf8("用神"), use_god_);
  fields->addRow(QString::fromUtf8("应期"), timing_);
  fields->addRow(QString::fromUtf8("应验"), outcome_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(delete_);
  buttons->addWidget(undo_);
  buttons->addWidget(export_);
  buttons->addWidget(print_);
  buttons->addStretch();
  // Everything in a scrolled page: on a small screen, or at a large scale factor, the window
  // is as large as the screen allows and every field and button can still be reached.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(filters);
  layout->addLayout(more_filters);
  layout->addWidget(list_, 5);
  layout->addWidget(chart_, 4);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  // Four rows of notes at most: the list and the chart take the height.
  notes_->setMaximumHeight(notes_->fontMetrics().lineSpacing() * 4 + 2 * notes_->frameWidth() + 8);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
}

void JournalWindow::createFilters() {
  search_ = Named(new QLineEdit, "搜索");
  search_->setPlaceholderText(QString::fromUtf8("搜索占事、笔记（Ctrl+F）"));
  outcome_filter_ = Named(new ComboBox, "应验筛选");
  // The empty string as item data stands for no filter; applyFilter tests for it.
  outcome_filter_->addItem(QString::fromUtf8("应验：全部"), QString());
  AddOutcomes(outcome_filter_);
  // These fields filter on Return or on losing the focus, so a half-typed date such as 2024-0 is
  // not reported as a fault at each key. The search field below filters on every change of its
  // text.
  const auto field = [this](const char* name, const char* hint) {
    auto* box = Named(new QLineEdit, name);
    box->setPlaceholderText(QString::fromUtf8(hint));
    connect(box, &QLineEdit::editingFinished, this, &JournalWindow::applyFilter);
    return box;
  };
  hexagram_filter_ = field("本卦筛选", "本卦：卦名或卦码");
  moving_filter_ = Named(new ComboBox, "动爻筛选");
  // Zero means any line; applyFilter sets the filter from 1 upwards.
  moving_filter_->addItem(QString::fromUtf8("动爻：全部"), 0);
  for (int k = 1; k <= 6; ++k) {
    moving_filter_->addItem(QString::fromUtf8("第%1爻动").arg(k), k);
  }
  from_filter_ = field("起始日期", "从 YYYY-MM-DD");
  to_filter_ = field("截止日期", "到 YYYY-MM-DD");
  tag_filter_ = field("标签筛选", "标签");
  // Connected after the boxes are filled: adding the first item to an empty combo box changes its
  // index from -1 to 0, which would run applyFilter while the list and the fields do not exist
  // yet.
  connect(search_, &QLineEdit::textChanged, this, &JournalWindow::applyFilter);
  connect(outcome_filter_, &QComboBox::currentIndexChanged, this, &JournalWindow::applyFilter);
  connect(moving_filter_, &QComboBox::currentIndexChanged, this, &JournalWindow::applyFilter);
}

void JournalWindow::createKeys() {
  // Keys for use without a mouse: each on the list, so the text fields keep their own.
  const auto on_list = [this](const QKeySequence& keys, void (JournalWindow::*run)()) {
    auto* shortcut = new QShortcut(keys, list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, run);
  };
  on_list(QKeySequence(Qt::Key_Delete), &JournalWindow::deleteSelected);
  on_list(QKeySequence::Undo, &JournalWindow::undoDelete);
  on_list(QKeySequence(Qt::Key_Return), &JournalWindow::reopenSelected);
  on_list(QKeySequence(Qt::Key_Enter), &JournalWindow::reopenSelected);
  connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
  });
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape),
                                   QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
  }
  connect(list_, &QTableView::doubleClicked, this, &JournalWindow::reopenSelected);
  connect(export_, &QPushButton::clicked, this, [this] {
    if (const std::string text = selectedChartText(); !text.empty()) {
      report(ExportChartAsked(this, text));
    }
  });
  connect(print_, &QPushButton::clicked, this, [this] {
    if (const std::string text = selectedChartText(); !text.empty()) {
      report(PrintChartAsked(this, text));
    }
  });
}

// Looks the entry up by id among the fetched rows, since the list's current row may already have
// moved on when the fields are saved. The result is null when the id is not among them, and the
// pointer ends with the next change to the model's rows.
const journal::Entry* JournalWindow::selectedEntry() const {
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (model_->entryAt(row)->id == selected_id_) {
      return model_->entryAt(row);
    }
  }
  return nullptr;
}

// Returns a copy, so the text stays valid while an export or print is under way even if the
// model's rows change.
std::string JournalWindow::selectedChartText() const {
  const journal::Entry* e = selectedEntry();
  return e != nullptr ? e->chart_text : std::string();
}

void JournalWindow::reopenSelected() {
  // The row under the keys or the double-click, whether or not its fields were shown yet.
  const journal::Entry* e = model_->entryAt(list_->currentIndex().row());
  if (e == nullptr) {
    return;
  }
  // The stored request is text that may not convert back; without a result the signal is not
  // emitted and the main window is left as it is.
  const std::optional<ChartRequest> request = journal::ToChartRequest(e->request);
  if (!request) {
    report(QString::fromUtf8("此卦例的输入无法读出，不能重新排盘"));
    return;
  }
  emit reopenRequested(*request);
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
  QString fault;
  if (const QString h = hexagram_filter_->text().trimmed(); !h.isEmpty()) {
    f.hexagram = journal::HexagramCode(h.toStdString());
    if (!f.hexagram) {
      fault = QString::fromUtf8("没有这个卦：") + h;
    }
  }
  if (const int k = moving_filter_->currentData().toInt(); k >= 1) {
    f.moving = k;
  }
  const auto date = [&fault](QLineEdit* box, std::optional<std::string>& out) {
    const QString d = box->text().trimmed();
    if (d.isEmpty()) {
      return;
    }
    if (!QDate::fromString(d, Qt::ISODate).isValid() || d.size() != 10) {
      fault = QString::fromUtf8("日期应写作 YYYY-MM-DD：") + d;
      return;
    }
    out = d.toStdString();
  };
  date(from_filter_, f.from);
  date(to_filter_, f.to);
  if (const QString t = tag_filter_->text().trimmed(); !t.isEmpty()) {
    f.tag = t.toStdString();
  }
  selected_id_.clear();
  model_->setFilter(f);
  selectFirst();
  showSelected();
  if (!fault.isEmpty()) {
    report(fault);
  }
}

void JournalWindow::showSelected() {
  const journal::Entry* e = model_->entryAt(list_->currentIndex().row());
  selected_id_ = e != nullptr ? e->id : std::string();
  if (e == nullptr) {
    chart_->clear();
    notes_->clear();
    tags_->clear();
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
  tags_->setText(JournalTagText(*e));
  outcome_->setCurrentIndex(outcome_->findData(Q(e->outcome)));
  report(replay.same ? QString() : QString::fromUtf8("现在排出的卦与保存的不同"));
}

bool JournalWindow::saveFields() {
  const journal::Entry* e = selectedEntry();
  if (e == nullptr) {
    return true;
  }
  const std::string notes = notes_->toPlainText().toStdString();
  const std::string use_god = use_god_->text().toStdString();
  const std::string timing = timing_->text().toStdString();
  const std::string outcome = outcome_->currentData().toString().toStdString();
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
    report(JournalMessage(error));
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
    report(JournalMessage(error));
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
    report(JournalMessage(error));
    return;
  }
  last_deleted_.clear();
  undo_->setEnabled(false);
  model_->reload();
}

void JournalWindow::report(const QString& text) {
  // A read-only journal says so whenever there is nothing else to say.
  status_->setText(text.isEmpty() && journal_->read_only() ? JournalReadOnlyNote() : text);
}

void JournalWindow::fitColours() {
  // The scheme's palette whole, with hints and disabled captions (撤销删除) that still read.
  QPalette pal = QApplication::palette();
  MakeDisabledTextReadable(pal);
  const QColor hint = Faded(pal.color(QPalette::Active, QPalette::Text),
                            pal.color(QPalette::Active, QPalette::Base), kHintFade);
  // Active and Inactive are both set so that hints look the same when the window loses the focus.
  pal.setColor(QPalette::Active, QPalette::PlaceholderText, hint);
  pal.setColor(QPalette::Inactive, QPalette::PlaceholderText, hint);
  // setPalette sends a PaletteChange to this window during the call, and without the flag
  // changeEvent would start another fitting from inside this one.
  fitting_colours_ = true;
  setPalette(pal);
  fitting_colours_ = false;
}

void JournalWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A scheme changed while the window is open: the roles not fitted follow it as a
  // PaletteChange, the fitted ones are fitted again.
  if ((event->type() == QEvent::ApplicationPaletteChange ||
       event->type() == QEvent::PaletteChange) &&
      !fitting_colours_) {
    fitColours();
  }
}

// Saves the notes when they lose the focus, then lets the event go on, since the editor still
// needs it to hide its cursor.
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
