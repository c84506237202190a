#include "ui/features.h"

#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include "ui/analysis_feature.h"
#include "ui/casting_dialog.h"
#include "ui/journal_feature.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/place_feature.h"
#include "ui/window_place.h"

namespace orvane::ui {
namespace {

QString Keys(const char* keys) {
  return QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
}

// 关于/帮助: what the program is and the keys of the window, as one short text.
void InstallAbout(MainWindow& window) {
  window.menuButton()->entries()->addSeparator();
  window.menuButton()->addEntry(QStringLiteral("关于/帮助"), [&window] {
    QMessageBox::about(
        &window, QStringLiteral("关于 六爻 Orvane"),
        QStringLiteral("六爻 Orvane %1：六爻排盘\n\n"
                       "摇卦：按下摇卦按钮六次，或选手工指定，在爻一至爻六中选每一爻\n"
                       "确定（Ctrl+Enter）：排出卦盘；F5：取现在的时间\n"
                       "保存到卦例（%2）、保存并加注…（%3）、卦例…（%4）\n"
                       "分析…（%5）、起卦方式…（%6）、地点与时区…（%7）\n"
                       "在卦盘上按右键：复制、导出、打印")
            .arg(QStringLiteral(ORVANE_VERSION), Keys(kSaveKeys), Keys(kSaveWithNoteKeys),
                 Keys(kJournalKeys), Keys(kAnalysisKeys), Keys(kCastingDialogKeys),
                 Keys(kPlaceDialogKeys)));
  });
}

}  // namespace

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  InstallAnalysisPanel(window);
  InstallCastingWays(window);
  InstallPlaceAndZone(window);
  InstallJournal(window);
  InstallAbout(window);
  PlaceWindowsOf(window);
}

}  // namespace orvane::ui
