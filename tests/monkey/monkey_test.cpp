// The window under a stream of random user actions, offscreen. After every action the
// window's invariants are checked: line states against the boxes, the mode table, the casting
// captions, the inputs against the program state, the two date boxes, and the output box,
// which holds either the chart it held before or exactly the chart the core makes for the
// current inputs.
//
// Reproducible: ORVANE_MONKEY_SEED picks the first seed (each episode adds one) and
// ORVANE_MONKEY_ACTIONS the actions per episode. A failure prints its seed and the last actions.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "chart/chart.h"
#include "text/number_text.h"
#include "ui/lunar_calendar.h"
#include "ui/lunar_date_box.h"
#include "ui/main_window.h"
#include "ui/spin_buttons.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers without `__SANITIZE_ADDRESS__` may report the sanitizer through `__has_feature`. That
// call sits in a nested `#if` because a preprocessor lacking the feature could not parse it, even
// behind a `defined()` check on the same line.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Sanitizer builds run some ten times slower; fewer actions keep CI's run within minutes.
constexpr int kEpisodes = 4;
// This is per episode: a default run makes 4 x 15000 = 60000 actions, or 4 x 5000 = 20000 under
// the address sanitizer.
constexpr int kDefaultActions = kSanitized ? 5000 : 15000;

// The QApplication comes from the window tests' environment (tests/ui/test_environment.cpp).

uint32_t EnvNumber(const char* name, uint32_t fallback) {
  // An unset or empty variable gives the fallback. Text without leading digits reads as 0 instead,
  // and an action count of 0 leaves just the start-up check of each episode.
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                                          : fallback;
}

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One episode: a window, the generator that drives it and what the checks must remember between
// actions. Open has to succeed first, since it fills the control pointers that Act and Check use.
// Act then performs one action and returns a description of it, which is more than log text: Check
// reads its beginning to decide whether the output box was allowed to change. Every random choice
// draws from random_, so adding or dropping a single draw changes all later actions of a seed.
class Monkey {
 public:
  explicit Monkey(uint32_t seed) : seed_(seed), random_(seed) {}

  // Runs `actions` random actions; returns false after the first broken invariant.
  bool Run(int actions) {
    if (!Open()) {
      return Fail("the window did not open");
    }
    if (!Check("start-up")) {
      return false;
    }
    // The counter is a member so that Log and Fail can name the action. Settle comes before Check
    // so that queued work has taken effect, and Log comes before it so that the action that broke
    // a rule is the last one in the report.
    for (action_ = 1; action_ <= actions; ++action_) {
      const std::string what = Act();
      Settle();
      Log(what);
      if (!Check(what)) {
        return false;
      }
    }
    // The counts show whether the random mix got anywhere: an episode with no chart shown has
    // hardly tested the output box.
    std::printf("monkey seed %u: %d charts shown, %d of %d actions in the 手工指定 mode\n", seed_,
                charts_shown_, manual_actions_, actions);
    return true;
  }

 private:
  using MainWindow = orvane::ui::MainWindow;

  template <typename T>
  T* Get(const char* name) const {
    // The search goes through all descendants and needs both the object name and the type to
    // match. The window keeps ownership, so the pointers stay valid as long as window_ does.
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    if (w == nullptr) {
      std::abort();  // the window's own tests name every control
    }
    return w;
  }

  bool Open() {
    // A start-up moment anywhere in the date box's years, so the lunar box starts in or out of
    // its range.
    const QDate day = RandomDate();
    // Check needs this later: a lunar box without a date is accepted only in an episode that
    // started outside the range.
    started_in_range_ =
        day >= orvane::ui::LunarDateBox::firstDate() && day <= orvane::ui::LunarDateBox::lastDate();
    orvane::ui::WindowOptions options;
    options.now = QDateTime(day, QTime(Uniform(0, 23), Uniform(0, 59), Uniform(0, 59)));
    options.seed = seed_;
    options.cast_pause_ms = 0;  // the test hook; the pause itself is the window tests' concern
    window_ = std::make_unique<MainWindow>(options);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) {
      return false;
    }
    // Focus and key events depend on an active window, so activation is awaited as well as
    // exposure before any control is used.
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get())) {
      return false;
    }
    Settle();

    birth_year_ = Get<QComboBox>("出生年组合框");
    gender_ = Get<QComboBox>("性别组合框");
    matter_ = Get<QLineEdit>("占事编辑框");
    date_box_ = Get<QDateEdit>("日期框1");
    hour_ = Get<QLineEdit>("小时框");
    minute_ = Get<QLineEdit>("分钟框");
    hour_spin_ = Get<orvane::ui::SpinButtons>("小时框旋钮");
    minute_spin_ = Get<orvane::ui::SpinButtons>("分钟框旋钮");
    coin_ = Get<QRadioButton>("手动摇卦");
    manual_ = Get<QRadioButton>("手工指定");
    cast_ = Get<QPushButton>("次数");
    chart_ = Get<QPushButton>("确定按钮");
    lunar_label_ = Get<QLabel>("标签6");
    lunar_box_ = Get<orvane::ui::LunarDateBox>("农历日期框1");
    up_ = Get<QPushButton>("上移");
    switch_ = Get<QPushButton>("停用");
    down_ = Get<QPushButton>("下移");
    output_ = Get<QPlainTextEdit>("输出框");
    // The names are in box order, so lines_ runs from 0 to 5 by box, while line states run from 1
    // to 6 by line. Code that compares the two goes through BoxOfLine and must not index lines_
    // with a line number.
    const char* names[] = {"爻一", "爻二", "爻三", "爻四", "爻五", "爻六"};
    for (std::size_t i = 0; i < 6; ++i) {
      lines_[i] = Get<QComboBox>(names[i]);
    }
    arriving_ = Get<QComboBox>("爻临");
    // The start-up check already compares the output box with this text, so it has to be read
    // before Open returns.
    previous_output_ = OutputText();
    cleared_.fill(false);
    return true;
  }

  static void Settle() {
    // Later passes pick up work that handlers put off during an earlier one.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // Both ends are included and low must not exceed high, so callers guard against empty ranges.
  // The standard leaves the distribution's algorithm to the library, so a seed is sure to replay
  // the same actions only with the same standard library.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }

  // ---- Random text ----

  char32_t RandomChar(bool numeric) {
    // Characters that number reading, line splitting or text conversion may treat specially. The
    // values above 0xFFFF take two QChars each, so a text can come out longer than the number of
    // characters drawn.
    static constexpr char32_t kTricky[] = {
        U' ',   U'\t',  U'\n',  U'\r',   U'+',     U'-',    U'.',    U'e',   U'E',
        0x3000, 0xFF0B, 0xFF0D, 0xFF0E,  0x00A0,   0x2028,  0x2029,  0x202E, 0x0301,
        0x200D, 0xFEFF, 0xFFFD, 0xFFFF,  0x1F600,  0x1F9D1, 0x1F680, 0x2500, 0x25CB,
        0xFF38, 0x4E00, 0x9FA5, 0x20000, 0x10FFFF, 0xFDD0,  0xFDD1};
    // For numeric boxes the draw stops at 3: half the characters are digits, ASCII or full-width,
    // and half are tricky ones. Otherwise each of the six kinds has one chance in six, so digits
    // and tricky characters make up a third each.
    const int kind = Uniform(0, numeric ? 3 : 5);
    switch (kind) {
      case 0:
        return static_cast<char32_t>(U'0' + Uniform(0, 9));
      case 1:
        return static_cast<char32_t>(0xFF10 + Uniform(0, 9));  // full-width digits
      case 2:
      case 3:
        return kTricky[Uniform(0, static_cast<int>(std::size(kTricky)) - 1)];
      case 4:
        return static_cast<char32_t>(Uniform(0x20, 0x7E));
      default:
        return static_cast<char32_t>(Uniform(0x4E00, 0x9FA5));  // CJK
    }
  }

  QString RandomText(bool numeric) {
    int length = Uniform(0, 8);
    // About 4% of texts are long and about 1% (1% of the other 96%) very long. The rest have 0 to
    // 8 characters, so one in nine of those is empty and commits nothing.
    if (Chance(4)) {
      length = Uniform(200, 3000);
    } else if (Chance(1)) {
      length = Uniform(10000, 40000);
    }
    std::u32string text;
    for (int i = 0; i < length; ++i) {
      text += RandomChar(numeric);
    }
    QString q = QString::fromStdU32String(text);
    if (Chance(2) && !q.isEmpty()) {
      // The emptiness test keeps Uniform from being called with the range 0 to -1. A lone
      // surrogate has no valid UTF-8 form, so it exercises the conversions to std::string. It may
      // also overwrite half of a pair and leave the other half alone.
      q[Uniform(0, static_cast<int>(q.size()) - 1)] = QChar(0xD800);  // a lone surrogate
    }
    return q;
  }

  // ---- User actions ----

  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  // An input method commit delivers the whole text in one event, including characters that no key
  // produces. sendEvent returns after the box has handled it and does not take ownership, so the
  // event can live on the stack.
  void Type(QWidget* w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
  }

  // Some editing of a one-line box as a user does it: click into it, then type, retype, erase.
  std::string EditLine(QLineEdit* box, const char* name, bool numeric) {
    if (!box->isVisible()) {
      return std::string("(hidden) ") + name;
    }
    // The random x puts the cursor at a random place in the text, so that typing and erasing also
    // happen in the middle of it.
    QTest::mouseClick(box, Qt::LeftButton, {},
                      QPoint(Uniform(0, box->width() - 1), box->height() / 2));
    switch (Uniform(0, 4)) {
      case 0: {
        const QString text = RandomText(numeric);
        Type(box, text);
        return std::string("type ") + std::to_string(text.size()) + " chars into " + name;
      }
      case 1: {
        const QString text = RandomText(numeric);
        // Deleting first takes the box through the empty text, so its handlers see that state
        // before the new text arrives.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        Type(box, text);
        return std::string("retype ") + name + " with " + std::to_string(text.size()) + " chars";
      }
      case 2: {
        const int n = Uniform(1, 5);
        for (int i = 0; i < n; ++i) {
          QTest::keyClick(box, Chance(50) ? Qt::Key_Backspace : Qt::Key_Delete);
        }
        return std::string("erase in ") + name;
      }
      case 3: {
        QByteArray ascii;
        for (int i = Uniform(1, 6); i > 0; --i) {
          ascii += static_cast<char>(Uniform(0x20, 0x7E));
        }
        // Here each character comes as its own key event, so handlers run on every partial text,
        // unlike the single commit in Type.
        QTest::keyClicks(box, QString::fromLatin1(ascii));
        return std::string("keys '") + ascii.toStdString() + "' into " + name;
      }
      default:
        QTest::keyClick(box, Chance(50) ? Qt::Key_Up : Qt::Key_Down);
        return std::string("arrow key in ") + name;
    }
  }

  std::string PickInCombo(QComboBox* box, const char* name) {
    // Focus is set directly, since a click would open the popup. The box may be disabled, as the
    // line boxes are in the 手动摇卦 mode; a disabled widget ignores keys, and Check then confirms
    // that nothing changed.
    box->setFocus(Qt::TabFocusReason);
    static constexpr Qt::Key kKeys[] = {Qt::Key_Home, Qt::Key_End,    Qt::Key_Up,
                                        Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    if (Chance(60)) {
      // The cap of 12 limits the key presses in long lists: 4 items give 0 to 3, 100 items give 0
      // to 12. An empty list gives 0, because the inner max keeps the upper end from becoming -1.
      const int index = Uniform(0, std::min(std::max(0, box->count() - 1), 12));
      QTest::keyClick(box, Qt::Key_Home);
      for (int i = 0; i < index; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
      }
      return std::string("pick ") + std::to_string(index) + " in " + name;
    }
    QTest::keyClick(box, kKeys[Uniform(0, 5)]);
    return std::string("key in ") + name;
  }

  // Where a key goes: the focused control of the window, which is brought to the front first,
  // as a user would. (Offscreen, a closed popup can stay the active window.)
  QWidget* KeyTarget() {
    if (QApplication::activeWindow() != window_.get()) {
      QApplication::setActiveWindow(window_.get());
    }
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : window_.get();
  }

  QDate RandomDate() {
    // Mostly inside the lunar box's range, often near and past its ends.
    if (Chance(30)) {
      const QDate end =
          Chance(50) ? orvane::ui::LunarDateBox::firstDate() : orvane::ui::LunarDateBox::lastDate();
      return end.addDays(Uniform(-40, 40));
    }
    // The 73000 days reach from 1900-01-01 to 2099-11-13.
    return QDate(1900, 1, 1).addDays(Uniform(0, 73000));
  }

  std::string Act() {
    // Weights of the cases below: casts and line picks come often enough that all six lines
    // are often set when 确定 is clicked.
    static constexpr std::array<double, 26> kWeights = {
        2, 2, 2, 1.5, 1.5, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 1, 1.5, 1, 0.3, 1};
    // The weight at position i belongs to case i, and cases that share a body add up. Of the total
    // of 33.3, casts have 2 + 2 + 2 = 6 and line picks 3 + 3 = 6, about 18% each. Number 21 has no
    // label of its own and falls to the default, the tab key. A new case needs its weight at the
    // matching position.
    std::discrete_distribution<int> kind(kWeights.begin(), kWeights.end());
    switch (kind(random_)) {
      case 0:
      case 1:
      case 2:
        if (!cast_->isVisible()) {
          return "(hidden) 次数";
        }
        Click(cast_);
        return "click 次数";
      case 3:
      case 4:
        Click(chart_);
        // Check recognises a chart request by this beginning, so no other action's description may
        // start with it.
        return "click 确定";
      case 5:
        Click(coin_);
        // Entering this mode empties the line boxes while the line states may keep their values.
        // The flags excuse that mismatch until a box shows an item again.
        cleared_.fill(true);
        return "click 手动摇卦";
      case 6:
        Click(manual_);
        return "click 手工指定";
      case 7:
      case 8: {
        QPushButton* b = Chance(50) ? up_ : down_;
        if (!b->isVisible()) {
          return "(hidden) rotation";
        }
        // Read before the click, since the click itself could change it. A disabled button rotates
        // nothing, and the flags must then stay as they are.
        const bool acts = b->isEnabled();
        Click(b);
        if (acts) {
          cleared_.fill(false);  // a rotation shows every state in its box
        }
        return b == up_ ? "click 上移" : "click 下移";
      }
      case 9:
        if (!switch_->isVisible()) {
          return "(hidden) 停用";
        }
        Click(switch_);
        return "click 停用";
      case 10:
      case 11: {
        const int i = Uniform(0, 5);
        return PickInCombo(lines_[static_cast<std::size_t>(i)], "a line box");
      }
      case 12:
        return PickInCombo(arriving_, "爻临");
      // These two combo boxes must stay editable: EditLine uses the result of lineEdit() without a
      // null test.
      case 13:
        return Chance(50) ? PickInCombo(birth_year_, "出生年组合框")
                          : EditLine(birth_year_->lineEdit(), "出生年组合框", Chance(50));
      case 14:
        return Chance(50) ? PickInCombo(gender_, "性别组合框")
                          : EditLine(gender_->lineEdit(), "性别组合框", false);
      case 15:
        return EditLine(matter_, "占事编辑框", false);
      case 16:
        return Chance(50) ? EditLine(hour_, "小时框", true) : EditLine(minute_, "分钟框", true);
      case 17: {
        orvane::ui::SpinButtons* spin = Chance(50) ? hour_spin_ : minute_spin_;
        Click(Chance(50) ? spin->upButton() : spin->downButton());
        return spin == hour_spin_ ? "hour spin" : "minute spin";
      }
      case 18: {
        if (Chance(50)) {
          const QDate d = RandomDate();
          date_box_->setFocus(Qt::TabFocusReason);
          date_box_->setDate(d);  // raises dateChanged as a user's edit does
          return "pick " + d.toString(Qt::ISODate).toStdString() + " in 日期框1";
        }
        date_box_->setFocus(Qt::TabFocusReason);
        static constexpr QDateTimeEdit::Section kSections[] = {
            QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection};
        date_box_->setCurrentSection(kSections[Uniform(0, 2)]);
        QTest::keyClick(date_box_, Chance(50) ? Qt::Key_Up : Qt::Key_Down);
        return "step 日期框1";
      }
      case 19: {
        if (!lunar_box_->isVisible()) {
          return "(hidden) 农历日期框1";
        }
        lunar_box_->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lunar_box_, Qt::Key_F4);
        if (!lunar_box_->isPopupVisible()) {
          return "F4 on 农历日期框1 opened nothing";
        }
        // Qt gives the calendar's inner grid this object name. Return has to go to the grid, which
        // is the widget that handles it; if the grid is not found, the action turns into opening
        // and closing the popup.
        auto* grid = lunar_box_->calendar()->findChild<QWidget*>("qt_calendar_calendarview");
        const QDate d = RandomDate();
        lunar_box_->calendar()->setSelectedDate(d);
        if (grid != nullptr && Chance(85)) {
          QTest::keyClick(grid, Qt::Key_Return);
          return "pick " + d.toString(Qt::ISODate).toStdString() + " in 农历日期框1";
        }
        QTest::keyClick(lunar_box_->calendar(), Qt::Key_Escape);
        // Closes the popup even if Escape did not, so that it cannot catch the keys of later
        // actions.
        lunar_box_->hidePopup();
        return "open and close 农历日期框1";
      }
      case 20:
        QTest::mouseDClick(lunar_label_, Qt::LeftButton);
        return "double-click 标签6";
      case 22: {
        // Wheel notches over any control, focused or not, as the window system sends them.
        QWidget* targets[] = {date_box_->findChild<QLineEdit*>(),
                              birth_year_,
                              gender_,
                              lines_[0],
                              lines_[static_cast<std::size_t>(Uniform(0, 5))],
                              arriving_,
                              hour_,
                              minute_,
                              hour_spin_,
                              minute_spin_,
                              lunar_box_,
                              output_->viewport()};
        QWidget* w = targets[Uniform(0, static_cast<int>(std::size(targets)) - 1)];
        const QPointF at = QRectF(w->rect()).center();
        // One wheel notch is 120 units in Qt, so the event carries up to three notches either way,
        // or none.
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * Uniform(-3, 3)),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event is marked as coming from the window system and passed to notify directly,
        // because sendEvent would clear that mark and widgets could then treat it differently from
        // a real wheel turn.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(w, &wheel);
        return "wheel over " + w->objectName().toStdString();
      }
      case 23: {
        // Kept in a variable because the key may move the focus, while the description must name
        // the widget that received it.
        QWidget* target = KeyTarget();
        QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Return presses 确定.
        return "click 确定 by Ctrl+Return in " + std::string(target->metaObject()->className()) +
               " " + target->objectName().toStdString();
      }
      case 24:
        QTest::keyClick(KeyTarget(), Qt::Key_F5);
        return "F5";
      case 25: {
        QLineEdit* boxes[] = {matter_, birth_year_->lineEdit(), gender_->lineEdit(), hour_};
        QLineEdit* box = boxes[Uniform(0, 3)];
        QGuiApplication::clipboard()->setText(RandomText(Chance(50)));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return "paste into " + box->objectName().toStdString();
      }
      default: {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window_.get(),
                        Chance(50) ? Qt::Key_Tab : Qt::Key_Backtab);
        return "tab";
      }
    }
  }

  // ---- Invariants ----

  QString OutputText() const {
    // The raw text is used because toPlainText turns no-break spaces into plain ones and line
    // separators into line feeds, which would hide differences. Only the paragraph ends are
    // rewritten, to match what AsParagraphs produces.
    QString text = output_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
  }

  // The request the window's boxes hold, as a click reads it.
  orvane::ChartRequest Request(const orvane::ui::WindowState& s) const {
    orvane::ChartRequest c;
    for (int k = 1; k <= 6; ++k) {
      // An empty box has index -1 and gives 0, an unset line; item 0 gives 1. The boxes are read
      // rather than the line states, because the two may differ after 手动摇卦 has cleared the boxes.
      c.line_states[static_cast<std::size_t>(k)] =
          lines_[static_cast<std::size_t>(orvane::BoxOfLine(k))]->currentIndex() + 1;
    }
    c.matter_text = s.matter_text;
    const QDate d = date_box_->date();
    c.date = {d.year(), d.month(), d.day()};
    c.hour_text = hour_->text().toStdString();
    c.minute_text = minute_->text().toStdString();
    c.birth_year_text = birth_year_->currentText().toStdString();
    c.gender_text = gender_->currentText().toStdString();
    const QDate l = lunar_box_->date();
    // A lunar box without a date gives 0, 0, 0 here, as QDate returns 0 for each part of an
    // invalid date.
    c.lunar_box_date = {l.year(), l.month(), l.day()};
    return c;
  }

  bool Fail(const std::string& what, const std::string& detail = {}) {
    std::ostringstream last;
    for (const auto& line : log_) {
      last << "  " << line << "\n";
    }
    // ADD_FAILURE records the failure without leaving the function. The false returned below is
    // what ends the episode, so callers write `return Fail(...)`.
    ADD_FAILURE() << "monkey seed " << seed_ << " (rerun with ORVANE_MONKEY_SEED=" << seed_
                  << "), action " << action_ << ": " << what << "\n"
                  << detail << (detail.empty() ? "" : "\n") << "last actions:\n"
                  << last.str();
    return false;
  }

  // The text as the box's document holds it: CR LF, a lone CR or LF, a paragraph separator
  // and the two frame marks each end a paragraph, written here as LF. Typed texts can hold
  // any of them.
  static QString AsParagraphs(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // Skipping the CR of a pair lets the LF after it end the paragraph just once: "a\r\nb\rc"
      // becomes "a\nb\nc", and "\r\r\n" becomes two line feeds.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        continue;
      }
      const bool ends = c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
                        c == QChar(0xFDD0) || c == QChar(0xFDD1);
      out += ends ? QChar(u'\n') : c;
    }
    return out;
  }

  // Code points past ASCII as \u{...}, so that a report shows exactly what differs.
  static std::string Escaped(const QString& text) {
    std::string out;
    for (const char32_t c : text.toStdU32String()) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char code[16];
        std::snprintf(code, sizeof code, "\\u{%X}", static_cast<unsigned>(c));
        out += code;
      }
    }
    return out;
  }

  static bool EnabledVisible(const QWidget* w) { return w->isEnabled() && w->isVisible(); }

  bool Check(const std::string& what) {
    const orvane::ui::WindowState& s = window_->state();

    // Line states and boxes agree, but for boxes that entering 手动摇卦 cleared.
    for (int k = 1; k <= 6; ++k) {
      const int index = lines_[static_cast<std::size_t>(orvane::BoxOfLine(k))]->currentIndex();
      const int state = s.line_states[static_cast<std::size_t>(k)];
      if (index >= 0) {
        // A box that shows an item ends the excuse for its line: if it is empty later while the
        // state is not 0, that is a failure again. Item 2, for example, requires state 3.
        cleared_[static_cast<std::size_t>(k)] = false;
        if (state != index + 1) {
          return Fail("LineStates element " + std::to_string(k) + " is " + std::to_string(state) +
                      " but its box shows item " + std::to_string(index));
        }
      } else if (state != 0 && !cleared_[static_cast<std::size_t>(k)]) {
        return Fail("LineStates element " + std::to_string(k) + " is " + std::to_string(state) +
                    " but its box is empty");
      }
    }

    // The mode table.
    if (coin_->isChecked() == manual_->isChecked()) {
      return Fail("exactly one radio must be selected");
    }
    const QString caption = cast_->text();
    if (coin_->isChecked()) {
      for (QComboBox* box : lines_) {
        if (box->isEnabled()) {
          return Fail("a line box is enabled in the 手动摇卦 mode");
        }
      }
      // The comparison fails in both wrong cases: enabled while the caption is 结束, and disabled
      // under any other caption.
      if (!cast_->isVisible() || cast_->isEnabled() == (caption == Q("结束"))) {
        return Fail("次数 must be visible, and enabled unless it reads 结束");
      }
      for (QPushButton* b : {up_, switch_, down_}) {
        if (b->isEnabled() || b->isVisible()) {
          return Fail("a selector button is usable in the 手动摇卦 mode");
        }
      }
      if (arriving_->isEnabled() || !arriving_->isVisible()) {
        return Fail("爻临 must be disabled but visible in the 手动摇卦 mode");
      }
    } else {
      for (QComboBox* box : lines_) {
        if (!EnabledVisible(box)) {
          return Fail("a line box is not usable in the 手工指定 mode");
        }
      }
      if (cast_->isEnabled() || cast_->isVisible() || caption != Q("开始摇卦") ||
          s.cast_count != 1) {
        return Fail("次数 must be hidden, disabled, reset and read 开始摇卦 in the 手工指定 mode");
      }
      if (!EnabledVisible(switch_) || !up_->isVisible() || !down_->isVisible() ||
          !arriving_->isVisible()) {
        return Fail("the selector must show in the 手工指定 mode");
      }
      const bool on = up_->isEnabled();
      if (down_->isEnabled() != on || arriving_->isEnabled() != on ||
          (switch_->text() == Q("停用") && !on)) {
        return Fail("爻临, 上移 and 下移 must share one state, enabled when 停用 reads 停用");
      }
    }
    if (switch_->text() != Q("停用") && switch_->text() != Q("启用")) {
      return Fail("停用 has a caption of its own");
    }

    // Casting captions and count.
    if (s.cast_count < 1 || s.cast_count > 6) {
      return Fail("CastCount out of 1..6");
    }
    static const QStringList kCaptions = {Q("开始摇卦"), Q("第一次"), Q("第二次"), Q("第三次"),
                                          Q("第四次"),   Q("第五次"), Q("第六次"), Q("结束")};
    if (!kCaptions.contains(caption) || (caption == Q("结束") && s.cast_count != 1)) {
      return Fail("次数 reads '" + caption.toStdString() + "' with CastCount " +
                  std::to_string(s.cast_count));
    }

    // Controls no handler touches.
    for (QWidget* w : std::initializer_list<QWidget*>{chart_, coin_, manual_, birth_year_, gender_,
                                                      matter_, date_box_, hour_, minute_, output_,
                                                      hour_spin_, minute_spin_}) {
      if (!EnabledVisible(w)) {
        return Fail("control " + w->objectName().toStdString() + " is not usable");
      }
    }

    // One-line boxes never hold a line break, a tab or another control character.
    for (const QString& text :
         {matter_->text(), birth_year_->currentText(), gender_->currentText(), hour_->text()}) {
      for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
          return Fail("a one-line box holds U+" + std::to_string(u));
        }
      }
    }

    // Inputs and the program state.
    if (s.hour_number != orvane::ReadTruncatedNumber(hour_->text().toStdString())) {
      return Fail("HourNumber does not follow 小时框");
    }
    if (s.matter_text != matter_->text().toStdString()) {
      return Fail("MatterText does not follow 占事编辑框");
    }
    bool minute_ok = false;
    const int minute = minute_->text().toInt(&minute_ok);
    // Comparing with the number written back rejects anything but the plain form: "05" reads as 5
    // but differs from "5". Typing and pasting must therefore leave this box unchanged, as Act
    // does try to type into it.
    if (!minute_ok || minute < 0 || minute > 59 || minute_->text() != QString::number(minute)) {
      return Fail("分钟框 holds '" + minute_->text().toStdString() + "', which no spin wrote");
    }
    if (s.lunar_box_hidden == lunar_box_->isVisible() ||
        lunar_label_->text() != (s.lunar_box_hidden ? QString() : Q("农历时间："))) {
      return Fail("LunarBoxHidden, the lunar box and 标签6 disagree");
    }
    // A clock outside the box's range at start-up leaves it without a date until a pick.
    const QDate lunar = lunar_box_->date();
    // With a date, the box fails when that date lies outside the range. Without one, it fails only
    // if the episode started inside the range.
    if (lunar.isValid() ? lunar < orvane::ui::LunarDateBox::firstDate() ||
                              lunar > orvane::ui::LunarDateBox::lastDate()
                        : started_in_range_) {
      return Fail("the lunar box left its range");
    }
    const QDate date = date_box_->date();
    // Inside the lunar range the two dates must be equal, and a lunar box without a date counts as
    // different. Outside it the lunar box cannot follow, so no equality is asked.
    if (date >= orvane::ui::LunarDateBox::firstDate() &&
        date <= orvane::ui::LunarDateBox::lastDate() && date != lunar) {
      return Fail("日期框1 " + date.toString(Qt::ISODate).toStdString() + " and 农历日期框1 " +
                  lunar.toString(Qt::ISODate).toStdString() + " differ");
    }

    // The output box: the chart it held before, or exactly the core's chart for the inputs.
    const QString output = OutputText();
    orvane::Chart copy;
    // The expected chart is made from the inputs as they stand after the action, so the comparison
    // relies on a chart click changing none of them.
    const orvane::ChartStatus effects = orvane::MakeChartFromRequest(copy, Request(s));
    QString expected = QString::fromStdString(copy.text);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    expected = AsParagraphs(expected);
    const bool chart_click = what.rfind("click 确定", 0) == 0;
    // The new chart is required only when the core made one. A chart click that made none must
    // leave the old text in place, just like any other action.
    if (chart_click && effects.made ? output != expected : output != previous_output_) {
      const QString& want = chart_click && effects.made ? expected : previous_output_;
      qsizetype at = 0;
      while (at < output.size() && at < want.size() && output[at] == want[at]) {
        ++at;
      }
      // The excerpts start 20 characters before the difference and end 40 after it. Near the start
      // mid() cuts off the part before the text: at position 5, mid(-15, 60) returns the first 45
      // characters.
      std::string detail = "first difference at character " + std::to_string(at) + " of " +
                           std::to_string(output.size()) + " / " + std::to_string(want.size()) +
                           "\noutput box there:     " + Escaped(output.mid(at - 20, 60)) +
                           "\nshould read:          " + Escaped(want.mid(at - 20, 60));
      return Fail(chart_click ? "确定 did not show the chart for the inputs"
                              : "the output box changed without 确定",
                  detail);
    }
    charts_shown_ += chart_click && effects.made ? 1 : 0;
    manual_actions_ += manual_->isChecked() ? 1 : 0;
    // Reached only when every rule held, so the next action is compared with a text that has been
    // checked.
    previous_output_ = output;
    return true;
  }

  void Log(const std::string& what) {
    std::string line = "#";
    line += std::to_string(action_);
    line += ' ';
    line += what;
    log_.push_back(std::move(line));
    if (log_.size() > 25) {
      log_.pop_front();
    }
  }

  uint32_t seed_;
  std::mt19937 random_;
  int action_ = 0;
  std::deque<std::string> log_;
  QString previous_output_;
  // Indexed by line number, 1 to 6, like the line states; element 0 is unused.
  std::array<bool, 7> cleared_{};
  bool started_in_range_ = true;
  int charts_shown_ = 0;
  int manual_actions_ = 0;

  std::unique_ptr<MainWindow> window_;
  // This pointer and the ones below refer to children of window_, which deletes them.
  QComboBox* birth_year_ = nullptr;
  QComboBox* gender_ = nullptr;
  QLineEdit* matter_ = nullptr;
  QDateEdit* date_box_ = nullptr;
  QLineEdit* hour_ = nullptr;
  QLineEdit* minute_ = nullptr;
  orvane::ui::SpinButtons* hour_spin_ = nullptr;
  orvane::ui::SpinButtons* minute_spin_ = nullptr;
  QRadioButton* coin_ = nullptr;
  QRadioButton* manual_ = nullptr;
  QPushButton* cast_ = nullptr;
  QPushButton* chart_ = nullptr;
  QLabel* lunar_label_ = nullptr;
  orvane::ui::LunarDateBox* lunar_box_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* switch_ = nullptr;
  QPushButton* down_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  std::array<QComboBox*, 6> lines_{};
  QComboBox* arriving_ = nullptr;
};

TEST(MonkeyTest, RandomActionsKeepEveryInvariant) {
  const uint32_t first_seed = EnvNumber("ORVANE_MONKEY_SEED", 20261222);
  const int actions = static_cast<int>(EnvNumber("ORVANE_MONKEY_ACTIONS", kDefaultActions));
  for (uint32_t seed = first_seed; seed < first_seed + kEpisodes; ++seed) {
    std::printf("monkey seed %u, %d actions\n", seed, actions);
    // Flushed so that the seed can be read even if the process dies during the episode, for
    // instance by the abort in Get.
    std::fflush(stdout);
    Monkey monkey(seed);
    // Each seed gets a window of its own, destroyed before the next opens. The first failure ends
    // the test, so the report covers a single seed.
    if (!monkey.Run(actions)) {
      break;
    }
  }
}

}  // namespace
