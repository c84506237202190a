// The program as a user starts it: its command line, no display, a missing font, a small
// screen, and Qt's translations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include "ui/main_window.h"
#include "ui/startup.h"

namespace orvane::ui {
namespace {

// What one run left behind. Status -1 stands for a run that did not exit normally, a value none of
// the tests expects.
struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Drops QT_QPA_PLATFORM too: the test run may set it, and a platform such as offscreen would need
// no display.
QProcessEnvironment WithoutDisplay() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    env.remove(QString::fromLatin1(name));
  }
  return env;
}

// Runs the program to its end and collects what it wrote. It suits only runs that exit by
// themselves: one that opens a window would reach the 20 s limit and fail. With stdout_file set,
// out stays empty because the output goes to that file.
Outcome Orvane(const QStringList& args, const QProcessEnvironment& env = WithoutDisplay(),
               const QString& stdout_file = {}) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!stdout_file.isEmpty()) {
    p.setStandardOutputFile(stdout_file);
  }
  p.start(QStringLiteral(ORVANE_UI_PATH), args);
  EXPECT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
  Outcome r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// QApplication aborts when it finds no platform to start on, so these options have to be answered
// before it is built.
TEST(StartUp, HelpAndVersionNeedNoDisplay) {
  for (const char* option : {"--help", "-h", "--help-all"}) {
    const Outcome r = Orvane({QString::fromLatin1(option)});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_TRUE(r.out.contains("Usage:")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--version"));
    EXPECT_TRUE(r.out.contains("Ctrl+Return"));
    EXPECT_EQ(r.err, "");
  }
  for (const char* option : {"--version", "-v"}) {
    const Outcome r = Orvane({QString::fromLatin1(option)});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.out, QStringLiteral("orvane %1\n").arg(QStringLiteral(ORVANE_VERSION)));
    EXPECT_EQ(r.err, "");
  }
}

TEST(StartUp, EveryOtherArgumentIsAUsageError) {
  // Here --help does not excuse an argument after it, -style lacks its value, and the equals form
  // is refused for -platform though -style=Windows passes in QtOptionsReachQt. An empty argument
  // and a bare -- count too; the last one is UTF-8 for 卦.
  const QStringList cases[] = {
      {"-x"}, {"foo"}, {"--help", "foo"}, {"--matter", "x"}, {"-style"}, {"-platform=xcb"},
      {""},   {"--"},  {"\xE5\x8D\xA6"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome r = Orvane(args);
    // 2 is for a wrong command line; a start or a write that fails gives 1 in the other tests.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("orvane: "));
  }
}

// Writes to /dev/full fail with ENOSPC, and the expected message ends in the system's text for
// that error.
TEST(StartUp, FailedWriteOfTheHelpIsAnError) {
  const Outcome r = Orvane({"--version"}, WithoutDisplay(), QStringLiteral("/dev/full"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvane: write error: No space left on device\n");
}

TEST(StartUp, WithoutADisplayItSaysSoInOneLine) {
  struct Case {
    const char* display;   // nullptr: unset
    const char* platform;  // nullptr: unset
  };
  // No display named at all, one named where no server is expected to listen, and xcb asked for by
  // name with nothing to connect to.
  for (const Case& c : {Case{nullptr, nullptr}, Case{":97", nullptr}, Case{nullptr, "xcb"}}) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.platform ? c.platform : "-"));
    QProcessEnvironment env = WithoutDisplay();
    if (c.display != nullptr) {
      env.insert("DISPLAY", QString::fromLatin1(c.display));
    }
    if (c.platform != nullptr) {
      env.insert("QT_QPA_PLATFORM", QString::fromLatin1(c.platform));
    }
    const Outcome r = Orvane({}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("orvane: cannot open a display")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("DISPLAY") && r.err.contains("WAYLAND_DISPLAY"));
  }
}

TEST(StartUp, QtOptionsReachQt) {
  // Accepted, so that the start goes on to the platform, which reports the plugin it lacks.
  const QStringList cases[] = {{"-style", "Fusion", "-platform", "bogus"},
                               {"-platform", "bogus", "-reverse"},
                               {"--platform", "bogus", "-display", ":97", "-style=Windows"}};
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome r = Orvane(args);
    // Status 1 and not 2 shows that the options passed the argument check and the start failed
    // later.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("orvane: no Qt platform plugin named \"bogus\""))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("xcb")) << "the installed plugins are named";
  }
}

TEST(StartUp, HelpAllListsQtOptions) {
  const Outcome all = Orvane({"--help-all"});
  EXPECT_EQ(all.status, 0);
  const Outcome help = Orvane({"--help"});
  // The space and bracket after --platform keep that entry from matching --platformtheme.
  for (const char* option : {"--style", "--platform <", "--display", "--platformtheme"}) {
    EXPECT_TRUE(all.out.contains(QLatin1String(option))) << option;
    EXPECT_FALSE(help.out.contains(QLatin1String(option))) << option;
  }
}

TEST(StartUp, MissingPlatformPluginIsNamed) {
  QProcessEnvironment env = WithoutDisplay();
  env.insert("QT_QPA_PLATFORM", "bogus");
  const Outcome r = Orvane({}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.startsWith("orvane: no Qt platform plugin named \"bogus\""));
}

TEST(StartUp, ClosedStandardStreamsAreReserved) {
  // Closed stdout: the version goes nowhere, but no descriptor of Qt's own takes fd 1.
  for (const char* redirect : {">&-", "<&- >&-", "2>&- >&-"}) {
    SCOPED_TRACE(redirect);
    QProcess p;
    p.setProcessEnvironment(WithoutDisplay());
    // sh -c takes the argument after the script as $0, so the path needs no escaping inside the
    // script. The redirection covers the program alone: echo still writes to the shell's stdout,
    // and the 0 read back is the program's exit status.
    p.start(QStringLiteral("/bin/sh"),
            {"-c", QStringLiteral("\"$0\" --version %1; echo $?").arg(QLatin1String(redirect)),
             QStringLiteral(ORVANE_UI_PATH)});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "0\n");
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), "");
  }
}

TEST(StartUp, MissingFontIsNamedWithItsPackage) {
  // A font configuration that finds no fonts at all.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString conf = dir.filePath("fonts.conf");
  QFile file(conf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1</dir><cachedir>%1</cachedir>"
                     "</fontconfig>")
          .arg(dir.path())
          .toUtf8());
  file.close();
  QProcessEnvironment env = WithoutDisplay();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("FONTCONFIG_FILE", conf);
  QProcess p;
  p.setProcessEnvironment(env);
  // Not run through Orvane(): with the offscreen platform the program stays open after the
  // message, so it is read while running and killed afterwards.
  p.start(QStringLiteral(ORVANE_UI_PATH), {});
  ASSERT_TRUE(p.waitForStarted());
  QString err;
  // Qt may say something of its own first (XDG_RUNTIME_DIR): wait for the whole orvane: line.
  const auto said = [&err] {
    // True once the newline after the first orvane: has come, since a read can end in the middle
    // of a line.
    const qsizetype at = err.indexOf(QStringLiteral("orvane:"));
    return at >= 0 && err.indexOf('\n', at) >= 0;
  };
  // At most 200 rounds of up to 100 ms, about 20 s in all.
  for (int i = 0; i < 200 && !said(); ++i) {
    p.waitForReadyRead(100);
    err += QString::fromUtf8(p.readAllStandardError());
  }
  p.kill();
  p.waitForFinished();
  const QStringList lines = err.split('\n', Qt::SkipEmptyParts).filter("orvane:");
  ASSERT_EQ(lines.size(), 1) << err.toStdString();
  EXPECT_TRUE(lines[0].contains("AR PL UMing CN"));
  EXPECT_TRUE(lines[0].contains("fonts-arphic-uming"));
  // With the font installed, nothing is said.
  EXPECT_TRUE(CheckInterfaceFont());
}

TEST(StartUp, WindowOpensInsideTheScreen) {
  struct Case {
    QRect area;
    QPoint at;
  };
  const QSize outer(570, 369);
  // Centred where it fits: (1280 - 570) / 2 = 355 and (1024 - 369) / 2 = 327, rounded down. A side
  // longer than the area starts at the area's own edge, here 0 or 27, so the top left corner stays
  // in view. On a screen further right, x is 1280 + (800 - 570) / 2 = 1395.
  for (const Case& c : {Case{{0, 0, 1280, 1024}, {355, 327}}, Case{{0, 0, 400, 300}, {0, 0}},
                        Case{{0, 27, 400, 273}, {0, 27}}, Case{{1280, 0, 800, 300}, {1395, 0}},
                        Case{{0, 0, 570, 369}, {0, 0}}}) {
    EXPECT_EQ(MainWindow::PlaceIn(c.area, outer), c.at);
    EXPECT_GE(c.at.x(), c.area.left());
    EXPECT_GE(c.at.y(), c.area.top());
  }
}

TEST(StartUp, WindowIconIsBuiltIn) {
  const QIcon icon = QApplication::windowIcon();
  EXPECT_EQ(icon.availableSizes(),
            (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
  // The drawing itself: opaque in the middle, transparent in a corner.
  const QImage image = icon.pixmap(48).toImage();
  ASSERT_EQ(image.size(), QSize(48, 48));
  EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
  EXPECT_LT(qAlpha(image.pixel(0, 0)), 255);
}

// Qt tries a list parted by semicolons from left to right. An empty result leaves the user's own
// choice in force.
TEST(StartUp, PlatformIsX11FirstUnlessTheUserChose) {
  EXPECT_EQ(DefaultPlatform(""), "xcb;wayland");
  EXPECT_EQ(DefaultPlatform("wayland"), "");
  EXPECT_EQ(DefaultPlatform("offscreen"), "");
}

TEST(StartUp, QtTextsComeInTheUsersLanguage) {
  const QString undo = QStringLiteral("&Undo");
  // English counts as success as well, and the source text comes back unchanged.
  EXPECT_TRUE(LoadQtTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), undo);
  ASSERT_TRUE(LoadQtTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::China)));
  const QString chinese = QCoreApplication::translate("QLineEdit", "&Undo");
  EXPECT_NE(chinese, undo);
  EXPECT_TRUE(chinese.contains(QStringLiteral("撤"))) << chinese.toStdString();
  // The translators are children of the application and would change the texts of later tests in
  // this process. findChildren() returns a list of its own, so deleting them does not disturb the
  // loop.
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), undo);
}

}  // namespace
}  // namespace orvane::ui
