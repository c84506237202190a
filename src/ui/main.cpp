#include <QApplication>

#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  orvane::ui::ConfigureApplication();
  // The program-wide state lives in the window, from before it opens until after it closes.
  orvane::ui::MainWindow window;
  window.show();
  return QApplication::exec();
}
