#include "ui/journal_feature.h"

#include <QAction>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/chart_export.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/messages.h"
#include "ui/output_box.h"

namespace orvane::ui {
namespace {

// What the feature keeps for its window: the request of the chart last made, and the journal,
// the store and the journal window each made on first use.
class JournalFeature : public QObject {
 public:
  explicit JournalFeature(MainWindow& window) : QObject(&window), window_(window) {
    connect(&window, &MainWindow::chartMade, this,
            [this](const Chart&) { shown_ = window_.currentRequest(); });
  }

  void save(const QString& note = {}) {
    if (!window_.hasChart() || !shown_) {
      window_.ShowNote(QStringLiteral("还没有卦，未保存"));
      return;
    }
    try {
      if (!journal_) {
        journal_ = std::make_unique<journal::Journal>(journal::DefaultPath());
      }
      journal::Entry entry = journal::MakeEntry(StoredRequest(*shown_), "");
      entry.notes = note.toStdString();
      const std::string id = journal_->Add(entry);
      window_.ShowNote(QStringLiteral("已保存：") + QString::fromStdString(id.substr(0, 8)));
    } catch (const journal::Error& error) {
      // Nothing is lost: the chart stays in the box, and the file keeps what it held.
      journal_.reset();
      window_.ShowNote(QStringLiteral("未能保存：") + JournalMessage(error));
      return;
    }
    if (list_ != nullptr) {
      list_->model().reload();
    }
  }

  // 保存并加注…: the note asked for first; nothing is saved when it is cancelled.
  void saveWithNote() {
    if (!window_.hasChart() || !shown_) {
      window_.ShowNote(QStringLiteral("还没有卦，未保存"));
      return;
    }
    bool ok = false;
    const QString note = QInputDialog::getMultiLineText(&window_, QStringLiteral("保存并加注"),
                                                        QStringLiteral("笔记："), QString(), &ok);
    if (ok) {
      save(note);
    }
  }

  void open() {
    if (list_ == nullptr) {
      try {
        list_ = new JournalWindow(journal::DefaultPath(), &window_);
      } catch (const journal::Error& error) {
        window_.ShowNote(QStringLiteral("无法打开卦例：") + JournalMessage(error));
        return;
      }
      connect(list_, &JournalWindow::reopenRequested, this, &JournalFeature::reopen);
    }
    list_->show();
    list_->raise();
    list_->activateWindow();
  }

  void reopen(const ChartRequest& request) {
    window_.applyRequest(request);
    if (auto* make = window_.findChild<QPushButton*>(QStringLiteral("确定按钮"))) {
      make->click();
    }
    window_.raise();
    window_.activateWindow();
  }

 private:
  MainWindow& window_;
  std::optional<ChartRequest> shown_;
  std::unique_ptr<journal::Journal> journal_;
  JournalWindow* list_ = nullptr;
};

// 导出… and 打印… of the chart shown, or a note that there is none.
void HandOn(MainWindow& window, QString (*hand)(QWidget*, const std::string&)) {
  if (!window.hasChart()) {
    window.ShowNote(QStringLiteral("还没有卦"));
    return;
  }
  if (const QString fault = hand(&window, window.chart().text); !fault.isEmpty()) {
    window.ShowNote(fault);
  }
}

}  // namespace

journal::Request StoredRequest(const ChartRequest& request) { return journal::RequestOf(request); }

void InstallJournal(MainWindow& window) {
  auto* feature = new JournalFeature(window);
  MenuButton& menu = *window.menuButton();
  menu.addEntry(QStringLiteral("卦例…"), QKeySequence(QString::fromLatin1(kJournalKeys)),
                [feature] { feature->open(); });
  const std::array entries{
      menu.addEntry(QStringLiteral("保存到卦例"), QKeySequence(QString::fromLatin1(kSaveKeys)),
                    [feature] { feature->save(); }),
      menu.addEntry(QStringLiteral("保存并加注…"),
                    QKeySequence(QString::fromLatin1(kSaveWithNoteKeys)),
                    [feature] { feature->saveWithNote(); }),
      menu.addEntry(QStringLiteral("导出…"), [&window] { HandOn(window, ExportChartAsked); }),
      menu.addEntry(QStringLiteral("打印…"), [&window] { HandOn(window, PrintChartAsked); }),
  };
  // The chart box's menu shows the same entries, disabled there without a chart.
  AddChartMenuEntries(window.outputBox(), [&window, entries](QMenu& chart_menu) {
    for (QAction* entry : entries) {
      AddEntryMirror(chart_menu, entry, window.hasChart());
    }
  });
}

}  // namespace orvane::ui
