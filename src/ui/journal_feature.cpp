#include "ui/journal_feature.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QThreadPool>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/chart_export.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/output_box.h"
#include "ui/place_feature.h"

namespace orvane::ui {
namespace {

// How long a save waits while another program (an import) writes the journal: on its own
// thread, so the window goes on meanwhile.
constexpr int64_t kSaveWaitMs = int64_t{10} * 60 * 1000;

// What the feature keeps for its window: the kept cast of the chart last made, the journal
// store and window made on first use, and the saving thread with the connection it alone uses
// (SQLite keeps the locks of two connections of one process apart, so neither loses the
// other's; the store is not shared across threads).
class JournalFeature : public QObject {
 public:
  explicit JournalFeature(MainWindow& window) : QObject(&window), window_(window) {
    connect(&window, &MainWindow::chartMade, this, [this](const Chart&) {
      shown_ = WindowKeptCast(window_.boxRequest(), window_.currentRequest(),
                              CastSettingsInUse(window_));
    });
    // One thread, kept: saves go in the order asked, each on the connection made by the first.
    saver_.setMaxThreadCount(1);
    saver_.setExpiryTimeout(-1);
  }
  ~JournalFeature() override { saver_.waitForDone(); }  // a save asked for is not dropped
  JournalFeature(const JournalFeature&) = delete;
  JournalFeature& operator=(const JournalFeature&) = delete;

  void save() {
    if (!window_.hasChart() || !shown_) {
      window_.ShowNote(QStringLiteral("还没有卦，未保存"));
      return;
    }
    journal::Entry entry;
    try {
      entry = journal::MakeEntry(*shown_, "");
    } catch (const journal::Error& error) {
      window_.ShowNote(QStringLiteral("未能保存：") + QString::fromUtf8(error.what()));
      return;
    }
    saver_.start([this, entry = std::move(entry)]() mutable { SaveHere(std::move(entry)); });
  }

  void open() {
    if (list_ == nullptr) {
      try {
        store();
        list_ = new JournalWindow(store_, &window_);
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
  // The journal window's store, opened on first use.
  journal::Journal& store() {
    if (!store_) {
      store_ = std::make_shared<journal::Journal>(journal::DefaultPath());
    }
    return *store_;
  }


  // On the saving thread: the note and the list's reload go back to the window's.
  void SaveHere(journal::Entry entry) {
    const auto note = [this](const QString& text) {
      QMetaObject::invokeMethod(this, [this, text] { window_.ShowNote(text); });
    };
    try {
      if (!saving_) {
        saving_ = std::make_unique<journal::Journal>(journal::DefaultPath());
        saving_->SetBusyWait(kSaveWaitMs, [note] {
          note(QStringLiteral("卦例正被另一程序写入（如导入），保存等待中，完成后会提示"));
        });
      }
      const std::string id = saving_->Add(entry);
      note(QStringLiteral("已保存：") + QString::fromStdString(id.substr(0, 8)));
    } catch (const journal::Error& error) {
      // Nothing is lost: the chart stays in the box, and the file keeps what it held.
      saving_.reset();
      note(QStringLiteral("未能保存：") + QString::fromUtf8(error.what()));
      return;
    }
    QMetaObject::invokeMethod(this, [this] {
      if (list_ != nullptr) {
        list_->model().reload();
      }
    });
  }

  MainWindow& window_;
  std::optional<journal::KeptCast> shown_;
  std::shared_ptr<journal::Journal> store_;
  JournalWindow* list_ = nullptr;
  QThreadPool saver_;
  std::unique_ptr<journal::Journal> saving_;  // the saving thread's alone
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

journal::KeptCast WindowKeptCast(const ChartRequest& given, const ChartRequest& made,
                                 const CastSettings& settings) {
  journal::KeptCast cast = journal::KeptCastOf(given, made);
  if (!settings.IsDefault()) {
    journal::SetCastPlace(
        cast, settings.zone.IsBeijingStandard() ? std::string_view("UTC+8") : settings.zone.name,
        settings.place ? std::optional<std::string_view>(settings.place->name) : std::nullopt,
        settings.place ? std::optional(settings.place->longitude) : std::nullopt,
        settings.solar_time);
  }
  return cast;
}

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
