/*
 * Runs start-up in a fixed order around the QApplication constructor, then hands control to the
 * event loop, whose result becomes the exit status.
 */
#include <QApplication>

#include "ui/main_window.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  orvane::ui::ReserveStandardFds();
  if (const std::optional<int> status = orvane::ui::HandleCommandLine(argc, argv)) {
    return *status;
  }
  if (const QByteArray platform = orvane::ui::DefaultPlatform(qgetenv("QT_QPA_PLATFORM"));
      !platform.isEmpty()) {
    // Set before QApplication, whose constructor reads it to pick the platform plugin.
    qputenv("QT_QPA_PLATFORM", platform);
  }
  orvane::ui::BeginDisplayGuard();
  // Read before QApplication removes the options it recognises from argv.
  const QString style = orvane::ui::StyleOption(argc, argv);
  QApplication app(argc, argv);
  orvane::ui::EndDisplayGuard();
  orvane::ui::LoadQtTranslations(app);
  orvane::ui::ConfigureApplication(style);
  orvane::ui::CheckInterfaceFont();
  // The program-wide state lives in the window, from before it opens until after it closes.
  orvane::ui::MainWindow window;
  window.show();
  return QApplication::exec();
}
