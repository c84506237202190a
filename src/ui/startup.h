// What the program does before and around creating its QApplication: the command line
// (--help and --version only), a short message instead of Qt's abort when no display can be
// opened, the platform choice, the application's look, Qt's translations and the font check.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

class QCoreApplication;

namespace orvane::ui {

// For `orvane ARGS...` with any argument: prints the help (--help-all adds Qt's standard
// options) or the version (exit status 0) or a usage error (2), or 1 when stdout cannot be
// written. Needs no display. Without arguments, or with Qt's standard options only (-style,
// -platform, -display, ...), it returns nothing and the window runs.
std::optional<int> HandleCommandLine(int argc, char** argv);

// The value of -style, --style or -style= among the arguments; empty when none is given.
QString StyleOption(int argc, char** argv);

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file or
// socket the program opens later takes a standard stream's number.
void ReserveStandardFds();

// The platform Qt should try first when the user chose none (empty when they did): X11, also
// on a Wayland session through XWayland, whose window manager honours the fixed size with a
// title bar that offers no maximise button; Qt's own Wayland title bar always offers one.
QByteArray DefaultPlatform(const QByteArray& user_choice);

// Until EndDisplayGuard: a failure to start any platform ends the program with one line on
// stderr and exit status 1 instead of Qt's abort, naming either the display that cannot be
// opened or the platform plugin that is not installed. Until then whatever is written to
// stderr is dropped and Qt's messages are held back, to be given at EndDisplayGuard.
void BeginDisplayGuard();
void EndDisplayGuard();

// The icon, style (`style` over Fusion's metrics, Fusion when empty or unknown), screen-reader
// interfaces and interface font for the whole program; call once before creating the window.
void ConfigureApplication(const QString& style = {});

// Qt's own texts (the line edits' menus, the date box's popup) in the language of `locale`;
// English needs none. False when no translation was found.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

// One line on stderr naming the interface font and its Debian package when the font found for
// the application font is another family. Returns whether the font is there.
bool CheckInterfaceFont();

}  // namespace orvane::ui
