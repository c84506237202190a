#include "ui/journal_feature.h"

#include <QAction>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QThreadPool>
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

  void save(const QString& note = {}) {
    if (!window_.hasChart() || !shown_) {
      window_.ShowNote(QStringLiteral("还没有卦，未保存"));
      return;
    }
    journal::Entry entry;
    try {
      entry = journal::MakeEntry(*shown_, "");
      entry.notes = note.toStdString();
    } catch (const journal::Error& error) {
      window_.ShowNote(QStringLiteral("未能保存：") + JournalMessage(error));
      return;
    }
    saver_.start([this, entry = std::move(entry)]() mutable { SaveHere(std::move(entry)); });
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
        store();
        list_ = new JournalWindow(store_, &window_);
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
    // Found by object name: if that name changes, the inputs are still filled in but no chart is
    // made.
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
      note(QStringLiteral("未能保存：") + JournalMessage(error));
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

journal::KeptCast WindowKeptCast(const ChartRequest& given, const ChartRequest& made,
                                 const CastSettings& settings) {
  journal::KeptCast cast = journal::KeptCastOf(given, made);
  if (!settings.IsDefault()) {
    journal::SetCastPlace(
        cast, settings.zone.DisplayName(),
        settings.place ? std::optional<std::string_view>(settings.place->name) : std::nullopt,
        settings.place ? std::optional(settings.place->longitude) : std::nullopt,
        settings.solar_time);
  }
  return cast;
}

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
