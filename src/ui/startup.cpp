/*
 * Does the work around the construction of QApplication: it answers the command line, keeps the
 * standard descriptors usable, holds back Qt's messages while a display is opened, and then sets
 * up style, font, icon and translations. HandleCommandLine builds a temporary QCoreApplication, so
 * it must return before the real application is constructed. BeginDisplayGuard and EndDisplayGuard
 * form a pair around that construction and share the variables at the top of the namespace; if no
 * platform starts, GuardMessages ends the process through ReportNoPlatform and the second call is
 * not reached.
 */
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
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "ui/accessible_combo.h"
#include "ui/main_window.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

// Set by BeginDisplayGuard and put back by EndDisplayGuard; a null handler stands for Qt's default
// one.
QtMessageHandler previous_handler = nullptr;

// While the guard holds: stderr as it was (fd 2 points at /dev/null, so that libraries that
// write there directly, such as libwayland, add nothing to the one line), the messages held
// back, and what the platform plugins said about themselves.
int saved_stderr = -1;
// Owns copies of the category and text, since the handler's arguments are not to be relied on
// after it returns. File, line and function are not kept.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> held;
QStringList missing_plugins;  // named but not installed
// Outweighs missing_plugins in ReportNoPlatform: one plugin that was found but could not start
// makes the display the thing to report.
bool display_failed = false;

// Qt's own options, which QApplication takes out of the arguments; value nullptr: a flag.
struct QtOption {
  const char* name;
  const char* value;
  const char* help;
};
// The parser has to know these names, or it would reject them as unknown before QApplication sees
// them. The size is written out: an extra row without a new count does not compile, and a removed
// one leaves an entry with a null name.
constexpr std::array<QtOption, 22> kQtOptions = {{
    {"platform", "name[:options]", "The platform plugin (as QT_QPA_PLATFORM)."},
    {"platformpluginpath", "path", "Where to look for platform plugins."},
    {"platformtheme", "theme", "The platform theme (as QT_QPA_PLATFORMTHEME)."},
    {"plugin", "plugin", "An additional plugin to load."},
    {"display", "display", "The X11 display (as DISPLAY)."},
    {"style", "style", "The widget style the window's Fusion metrics rest on."},
    {"stylesheet", "file", "A Qt style sheet."},
    {"qwindowgeometry", "geometry", "The window's place, X11 syntax (+X+Y)."},
    {"geometry", "geometry", "As -qwindowgeometry (X11)."},
    {"qwindowicon", "icon", "The window's icon."},
    {"icon", "icon", "As -qwindowicon (X11)."},
    {"qwindowtitle", "title", "The window's title."},
    {"title", "title", "As -qwindowtitle (X11)."},
    {"name", "name", "The application name the X11 window manager sees."},
    {"visual", "visual", "The X11 visual."},
    {"session", "session", "The session to restore."},
    {"qmljsdebugger", "port", "Qt's QML debugger."},
    {"reverse", nullptr, "Right-to-left layout (a debugging aid)."},
    {"widgetcount", nullptr, "Counts the widgets left at exit (a debugging aid)."},
    {"nograb", nullptr, "No mouse or keyboard grabs (X11)."},
    {"dograb", nullptr, "Grabs even under a debugger (X11)."},
    {"sync", nullptr, "Synchronous X11 calls (a debugging aid)."},
}};

// Each size needs a matching :/icons/N.rgba resource; one that is absent is skipped when the icon
// is built.
constexpr std::array<int, 4> kIconSizes = {16, 32, 48, 64};

// Writes all of `text` to stdout; 1 with a message when that fails, else 0.
int Print(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Cleared so that an old error is not blamed; if the failed write sets none, EIO is reported
  // instead.
  errno = 0;
  // The flush is part of the test because fwrite may only fill the buffer, and a full disk then
  // shows up at the flush.
  const bool ok = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
                              stdout) == static_cast<std::size_t>(bytes.size()) &&
                  std::fflush(stdout) == 0;
  if (!ok) {
    std::fprintf(stderr, "orvane: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

// The plugin names of Qt's "Could not find the Qt platform plugin "x" in ..." warning.
void NotePluginMessage(const QString& message) {
  if (message.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
    // For a plugin named xcb the quotes stand at 38 and 42, so mid takes 42 - 38 - 1 = 3
    // characters. Without quotes both searches give -1 and nothing is noted.
    const qsizetype open = message.indexOf(QLatin1Char('"'));
    const qsizetype close = message.indexOf(QLatin1Char('"'), open + 1);
    if (open >= 0 && close > open) {
      missing_plugins << message.mid(open + 1, close - open - 1);
    }
  } else if (message.contains(QLatin1String("even though it was found"))) {
    display_failed = true;  // the plugin is there, but its display is not
  }
}

[[noreturn]] void ReportNoPlatform(const QString& fatal) {
  // During the guard fd 2 may lead to /dev/null, so the report goes straight to the saved
  // descriptor.
  const int fd = saved_stderr >= 0 ? saved_stderr : STDERR_FILENO;
  // With "xcb;wayland", if wayland is not installed and xcb is found but cannot connect, both
  // records are set, and the display message is the one printed.
  if (!missing_plugins.isEmpty() && !display_failed) {
    // Qt's message ends in "Available platform plugins are: a, b, c."
    const qsizetype at = fatal.lastIndexOf(QLatin1String("are: "));
    // Skips the five characters of "are: "; "are: xcb, wayland." leaves "xcb, wayland" once the
    // full stop is chopped. If the marker is not there, the list is empty and prints as "none".
    QString available = at >= 0 ? fatal.mid(at + 5).trimmed() : QString();
    if (available.endsWith(QLatin1Char('.'))) {
      available.chop(1);
    }
    dprintf(fd, "orvane: no Qt platform plugin named \"%s\" is installed (QT_QPA_PLATFORM or "
            "-platform); installed: %s\n",
            missing_plugins.join(QLatin1String(", ")).toUtf8().constData(),
            available.isEmpty() ? "none" : available.toUtf8().constData());
  } else {
    // qgetenv gives an empty array for an unset and for an empty variable, so both are printed as
    // "unset".
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    dprintf(fd,
            "orvane: cannot open a display (DISPLAY=%s, WAYLAND_DISPLAY=%s): run it on an X11 "
            "or Wayland desktop, or set DISPLAY or WAYLAND_DISPLAY\n",
            display.isEmpty() ? "unset" : display.constData(),
            wayland.isEmpty() ? "unset" : wayland.constData());
  }
  // Leaves without running destructors or exit handlers, as QApplication is only half constructed
  // at this point.
  std::_Exit(1);
}

// Sorts each message one of three ways: a fatal one ends the process, one from the platform
// plugins is only mined for its cause, and the rest wait in `held` for EndDisplayGuard.
void GuardMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The only fatal error of QApplication's construction is that no platform could start.
    ReportNoPlatform(message);
  }
  if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0) {
    NotePluginMessage(message);
    return;  // said once, in the line above, if no platform starts
  }
  // A null category becomes an empty array here and is turned back into null at the replay.
  held.push_back({type, QByteArray(context.category), message});
}

// Used for two parsers: the Qt options are accepted by both, but listed in the help only when
// `list_qt_options` is true.
void MakeParser(QCommandLineParser& parser, bool list_qt_options) {
  // Makes "-platform" one option, as Qt itself writes it, instead of a run of one-letter options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Casts Liu Yao (六爻) charts in a window. Ctrl+Return makes the chart; F5 puts the current "
      "date and time into the date, hour and minute boxes. See orvane(1)."));
  for (const QtOption& o : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(o.name), QString::fromLatin1(o.help));
    if (o.value != nullptr) {
      option.setValueName(QString::fromLatin1(o.value));
    }
    if (!list_qt_options) {
      option.setFlags(QCommandLineOption::HiddenFromHelp);
    }
    parser.addOption(option);
  }
}

}  // namespace

void ConfigureApplication(const QString& style) {
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.Orvane"));
  // Built in as raw pixels, so that start-up searches no icon theme and decodes no image; the
  // theme's copy serves the desktop's menu.
  QIcon icon;
  for (const int size : kIconSizes) {
    const QResource pixels(QStringLiteral(":/icons/%1.rgba").arg(size));
    const QByteArray bytes = pixels.uncompressedData();
    // Four bytes a pixel, so the 16-pixel icon must hold exactly 1024; a missing or cut-off
    // resource fails the test, and QImage does not read past its end.
    if (bytes.size() == 4LL * size * size) {
      // QImage only borrows the buffer, which goes away with `bytes` at the end of this pass;
      // copy() gives the pixmap pixels of its own.
      icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(bytes.constData()),
                                               size, size, QImage::Format_RGBA8888_Premultiplied)
                                            .copy()));
    }
  }
  QApplication::setWindowIcon(icon);
  QApplication::setStyle(new WindowStyle(style));
  InstallAccessibleComboBoxes();
  QFont font(QString::fromLatin1(kUiFontFamily));
  // A size in pixels, unlike one in points, does not change with the screen's logical DPI.
  font.setPixelSize(kUiFontPixels);
  QApplication::setFont(font);
}

// nullopt means go on and open the window; a number is the exit status: 0 after help or version, 1
// if that could not be written, 2 for wrong usage.
std::optional<int> HandleCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    return std::nullopt;
  }
  // A core application only: the help and the version need no display.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
  QCommandLineParser parser;
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  MakeParser(parser, false);
  // parse() rather than process(), which would print its own message and exit; here the wording
  // and the status stay with this function.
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
  // addHelpOption registers help-all as well. It is tested first, so it wins when both helps are
  // asked for, and it needs a second parser because the first was filled with the Qt options
  // hidden.
  if (parser.isSet(QStringLiteral("help-all"))) {
    QCommandLineParser all;
    all.addHelpOption();
    all.addVersionOption();
    MakeParser(all, true);
    return Print(all.helpText());
  }
  if (parser.isSet(help)) {
    return Print(parser.helpText());
  }
  if (parser.isSet(version)) {
    return Print(QStringLiteral("orvane %1\n").arg(QStringLiteral(ORVANE_VERSION)));
  }
  if (!parser.optionNames().isEmpty()) {
    // Qt's own options only: QApplication takes them, but only -style and -stylesheet also
    // as NAME=VALUE.
    for (int i = 1; i < argc; ++i) {
      const QByteArray arg(argv[i]);
      // "-platform=xcb" is refused with the advice to write '-platform VALUE'. The "-style" prefix
      // also lets "-stylesheet=FILE" through.
      if (arg.startsWith('-') && arg.contains('=') && !arg.startsWith("-style") &&
          !arg.startsWith("--style")) {
        const QByteArray name = arg.left(arg.indexOf('='));
        std::fprintf(stderr, "orvane: write '%s VALUE', not '%s' (try 'orvane --help-all')\n",
                     name.constData(), arg.constData());
        return 2;
      }
    }
    return std::nullopt;
  }
  // Only "--", which ends no options here.
  std::fprintf(stderr, "orvane: unexpected argument '%s' (try 'orvane --help')\n", argv[1]);
  return 2;
}

// Has to see argv before QApplication takes -style out of it. The first usable occurrence wins,
// and a trailing "-style" with no value is passed over.
QString StyleOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    for (const char* name : {"-style", "--style"}) {
      if (arg == name && i + 1 < argc) {
        return QString::fromLocal8Bit(argv[i + 1]);
      }
      // The '=' belongs to the prefix, so that "-stylesheet=FILE" is not taken for a style. For
      // "--style=Fusion" the name has 7 characters, and the value starts at 8.
      if (arg.startsWith(QByteArray(name) + '=')) {
        return QString::fromLocal8Bit(arg.mid(static_cast<qsizetype>(std::strlen(name)) + 1));
      }
    }
  }
  return {};
}

// Fills closed standard descriptors with /dev/null. Otherwise a file or socket opened later could
// be given number 1 or 2, and ordinary output would be written into it.
void ReserveStandardFds() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free descriptor is `fd` itself, as those below it are open.
      const int opened = open("/dev/null", O_RDWR | O_CLOEXEC);
      // dup2 leaves close-on-exec off on the new descriptor, so this branch needs no counterpart
      // to the F_SETFD below.
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
      if (opened == fd) {
        fcntl(fd, F_SETFD, 0);  // a child's standard stream too
      }
    }
  }
}

// An empty result means there is nothing to override, not that no platform was chosen. Without a
// user's choice, Qt tries xcb first and then wayland.
QByteArray DefaultPlatform(const QByteArray& user_choice) {
  return user_choice.isEmpty() ? QByteArrayLiteral("xcb;wayland") : QByteArray();
}

void BeginDisplayGuard() {
  // Sends out what is already buffered while fd 2 still leads to the real stderr.
  std::fflush(stderr);
  // The copy gets a number of 3 or more, clear of the standard streams, and is not passed on to
  // child processes.
  saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // Redirects only once the copy exists, since fd 2 could not be restored without it. The handler
  // below is installed either way.
  if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0 && saved_stderr >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  previous_handler = qInstallMessageHandler(GuardMessages);
}

void EndDisplayGuard() {
  // Must come before the replay: with GuardMessages still in place, qt_message_output would append
  // to `held` while the loop walks it.
  qInstallMessageHandler(previous_handler);
  previous_handler = nullptr;
  if (saved_stderr >= 0) {
    // Text that stdio buffered during the guard is flushed before fd 2 is restored, so it goes
    // where the guard sent the rest.
    std::fflush(stderr);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    saved_stderr = -1;
  }
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     m.category.isEmpty() ? nullptr : m.category.constData());
    // Goes through the handler just put back, in the order the messages came, and reaches the
    // stderr restored above.
    qt_message_output(m.type, context, m.text);
  }
  held.clear();
}

// True also when there is nothing to load, as Qt's own texts are English. False means no catalogue
// was found, and those texts stay English.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale) {
  if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
    return true;
  }
  auto* translator = new QTranslator(&app);
  // Tries the most specific name first, such as qtbase_zh_CN before qtbase_zh.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

bool CheckInterfaceFont() {
  // QFontInfo tells which font was really matched, while QFont would just repeat the family asked
  // for. The application font must therefore be set before this check.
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
