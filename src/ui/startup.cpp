#include "ui/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QResource>
#include <QTranslator>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/accessible_combo.h"
#include "ui/main_window.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

QtMessageHandler previous_handler = nullptr;

constexpr std::array<int, 4> kIconSizes = {16, 32, 48, 64};

// Writes all of `text` to stdout; 1 with a message when that fails, else 0.
int Print(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  errno = 0;
  const bool ok = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
                              stdout) == static_cast<std::size_t>(bytes.size()) &&
                  std::fflush(stdout) == 0;
  if (!ok) {
    std::fprintf(stderr, "orvane: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

void GuardMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The only fatal error of QApplication's construction is that no platform could start.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "orvane: cannot open a display (DISPLAY=%s, WAYLAND_DISPLAY=%s): run it on an X11 "
                 "or Wayland desktop, or set DISPLAY or WAYLAND_DISPLAY\n",
                 display.isEmpty() ? "unset" : display.constData(),
                 wayland.isEmpty() ? "unset" : wayland.constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0) {
    return;  // "could not connect to display", said once above if nothing else opens
  }
  if (previous_handler != nullptr) {
    previous_handler(type, context, message);
  }
}

}  // namespace

void ConfigureApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.Orvane"));
  // Built in as raw pixels, so that start-up searches no icon theme and decodes no image; the
  // theme's copy serves the desktop's menu.
  QIcon icon;
  for (const int size : kIconSizes) {
    const QResource pixels(QStringLiteral(":/icons/%1.rgba").arg(size));
    const QByteArray bytes = pixels.uncompressedData();
    if (bytes.size() == 4LL * size * size) {
      icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(bytes.constData()),
                                               size, size, QImage::Format_RGBA8888_Premultiplied)
                                            .copy()));
    }
  }
  QApplication::setWindowIcon(icon);
  QApplication::setStyle(new WindowStyle);
  InstallAccessibleComboBoxes();
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  QApplication::setFont(font);
}

std::optional<int> HandleCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    return std::nullopt;
  }
  // A core application only: the help and the version need no display.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Casts Liu Yao (六爻) charts in a window. Ctrl+Return makes the chart; F5 puts the current "
      "date and time into the date, hour and minute boxes. See orvane(1)."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "orvane: %s (try 'orvane --help')\n",
                 parser.errorText().toUtf8().constData());
    return 2;
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "orvane: unexpected argument '%s' (try 'orvane --help')\n",
                 parser.positionalArguments().constFirst().toUtf8().constData());
    return 2;
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    return Print(parser.helpText());
  }
  if (parser.isSet(version)) {
    return Print(QStringLiteral("orvane %1\n").arg(QStringLiteral(ORVANE_VERSION)));
  }
  // Only "--", which ends no options here.
  std::fprintf(stderr, "orvane: unexpected argument '%s' (try 'orvane --help')\n", argv[1]);
  return 2;
}

QByteArray DefaultPlatform(const QByteArray& user_choice) {
  return user_choice.isEmpty() ? QByteArrayLiteral("xcb;wayland") : QByteArray();
}

void BeginDisplayGuard() { previous_handler = qInstallMessageHandler(GuardMessages); }

void EndDisplayGuard() {
  qInstallMessageHandler(previous_handler);
  previous_handler = nullptr;
}

bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale) {
  if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
    return true;
  }
  auto* translator = new QTranslator(&app);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

bool CheckInterfaceFont() {
  const QString family = QFontInfo(QApplication::font()).family();
  if (family == QLatin1String(kUiFontFamily)) {
    return true;
  }
  std::fprintf(stderr,
               "orvane: the font \"%s\" is missing, so Chinese text may show as boxes; install "
               "the Debian package fonts-arphic-uming\n",
               kUiFontFamily);
  return false;
}

}  // namespace orvane::ui
