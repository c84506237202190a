// What the program does before and around creating its QApplication: the command line
// (--help and --version only), a short message instead of Qt's abort when no display can be
// opened, the platform choice, the application's look, Qt's translations and the font check.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

class QCoreApplication;

namespace orvane::ui {

// For `orvane ARGS...` with any argument: prints the help or the version (exit status 0) or a
// usage error (2), or 1 when stdout cannot be written. Needs no display. Without arguments it
// returns nothing and the window runs.
std::optional<int> HandleCommandLine(int argc, char** argv);

// The platform Qt should try first when the user chose none (empty when they did): X11, also
// on a Wayland session through XWayland, whose window manager honours the fixed size with a
// title bar that offers no maximise button; Qt's own Wayland title bar always offers one.
QByteArray DefaultPlatform(const QByteArray& user_choice);

// Until EndDisplayGuard: a failure to open any display ends the program with one line on
// stderr and exit status 1 instead of Qt's abort; Qt's own connection warnings are held back.
void BeginDisplayGuard();
void EndDisplayGuard();

// The icon, style, screen-reader interfaces and interface font for the whole program; call once
// before creating the window.
void ConfigureApplication();

// Qt's own texts (the line edits' menus, the date box's popup) in the language of `locale`;
// English needs none. False when no translation was found.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

// One line on stderr naming the interface font and its Debian package when the font found for
// the application font is another family. Returns whether the font is there.
bool CheckInterfaceFont();

}  // namespace orvane::ui
