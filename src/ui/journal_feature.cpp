#include "ui/journal_feature.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/chart_export.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/output_box.h"

namespace orvane::ui {
namespace {

// What the feature keeps for its window: the request of the chart last made, and the journal
// store and the journal window, each made on first use.
class JournalFeature : public QObject {
 public:
  explicit JournalFeature(MainWindow& window) : QObject(&window), window_(window) {
    connect(&window, &MainWindow::chartMade, this,
            [this](const Chart&) { shown_ = window_.currentRequest(); });
  }

  void save() {
    if (!window_.hasChart() || !shown_) {
      window_.ShowNote(QStringLiteral("还没有卦，未保存"));
      return;
    }
    try {
      journal::Entry entry = journal::MakeEntry(StoredRequest(*shown_), "");
      const std::string id = store().Add(entry);
      window_.ShowNote(QStringLiteral("已保存：") + QString::fromStdString(id.substr(0, 8)));
    } catch (const journal::Error& error) {
      // Nothing is lost: the chart stays in the box, and the file keeps what it held.
      window_.ShowNote(QStringLiteral("未能保存：") + QString::fromUtf8(error.what()));
      return;
    }
    if (list_ != nullptr) {
      list_->model().reload();
    }
  }

  void open() {
    if (list_ == nullptr) {
      try {
        store();
        list_ = new JournalWindow(journal_, &window_);
      } catch (const journal::Error& error) {
        window_.ShowNote(QStringLiteral("无法打开卦例：") + QString::fromUtf8(error.what()));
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
  // The one store of the window and its journal window, opened on first use: a second
  // connection of the same process to the file would add nothing but a second set of locks.
  journal::Journal& store() {
    if (!journal_) {
      journal_ = std::make_shared<journal::Journal>(journal::DefaultPath());
    }
    return *journal_;
  }

  MainWindow& window_;
  std::optional<ChartRequest> shown_;
  std::shared_ptr<journal::Journal> journal_;
  JournalWindow* list_ = nullptr;
};

void AddKeys(MainWindow& window, QAction* entry, const char* keys, QObject* feature,
             const std::function<void()>& run) {
  // The entry shows the keys; the window's own shortcut takes them, so they are not ambiguous.
  if (entry != nullptr) {
    entry->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    entry->setShortcutContext(Qt::WidgetShortcut);
  }
  auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &window);
  QObject::connect(shortcut, &QShortcut::activated, feature, run);
}

}  // namespace

journal::Request StoredRequest(const ChartRequest& request) { return journal::RequestOf(request); }

void InstallJournal(MainWindow& window) {
  auto* feature = new JournalFeature(window);
  AddKeys(window, nullptr, kSaveKeys, feature, [feature] { feature->save(); });
  QAction* entry =
      window.menuButton()->addEntry(QStringLiteral("卦例…"), [feature] { feature->open(); });
  AddKeys(window, entry, kJournalKeys, feature, [feature] { feature->open(); });
  AddChartMenuEntries(window.outputBox(), [&window, feature](QMenu& menu) {
    QAction* save =
        menu.addAction(QStringLiteral("保存到卦例"), feature, [feature] { feature->save(); });
    save->setShortcut(QKeySequence(QString::fromLatin1(kSaveKeys)));
    save->setShortcutContext(Qt::WidgetShortcut);
    save->setEnabled(window.hasChart());
    QAction* to_file = menu.addAction(QStringLiteral("导出为…"), &window, [&window] {
      if (const QString fault = ExportChartAsked(&window, window.chart().text); !fault.isEmpty()) {
        window.ShowNote(fault);
      }
    });
    to_file->setEnabled(window.hasChart());
    QAction* print = menu.addAction(QStringLiteral("打印…"), &window, [&window] {
      if (const QString fault = PrintChartAsked(&window, window.chart().text); !fault.isEmpty()) {
        window.ShowNote(fault);
      }
    });
    print->setEnabled(window.hasChart());
  });
}

}  // namespace orvane::ui
