/*
 * Builds the fixed-size main window, sets its starting state and keeps its colours readable when
 * the scheme changes. The constructor fits the palette, creates the controls group by group, fills
 * them through windowCreated() and then applies a given seed and installs the features. Each group
 * places its controls at fixed pixel positions and connects their signals to the window's
 * handlers. Special text colours are stored as properties on the widgets, from which fitColours()
 * works them out again.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>
#include <cstdlib>

#include "chart/chart.h"
#include "tables/symbols.h"
#include "text/number_text.h"
#include "ui/accessible_combo.h"
#include "ui/colours.h"
#include "ui/date_box.h"
#include "ui/features.h"
#include "ui/lunar_date_box.h"
#include "ui/menu_button.h"
#include "ui/note.h"
#include "ui/one_line_validator.h"
#include "ui/output_box.h"
#include "ui/paste_guard.h"
#include "ui/qt_text.h"
#include "ui/spin_buttons.h"
#include "ui/window_keys.h"
#include "ui/x11_title.h"

namespace orvane::ui {
namespace {

// Colours the window's controls are drawn in, as designed; each is fitted to the scheme's
// background (colours.h) when it is set and whenever the scheme changes.
const QColor kTitleColour(192, 96, 0);
const QColor kCreditColour(128, 128, 255);
constexpr double kCaptionContrast = 7.0;  // in colour; the thin strokes draw at 4.5:1 and more
// The matter box's text: the scheme's own, or faded from it toward the box's background.
enum class MatterColour { kCreated, kHint, kTyped };
constexpr double kCreatedFade = 0.8;  // before the window-created step
constexpr double kHintFade = 0.5;
// Names of dynamic properties. fitColours() finds the widgets to colour again by them, so a widget
// coloured without its property would keep the old scheme's colour.
const char* const kDesignedColour = "orvane-colour";    // a caption's designed colour
const char* const kMatterColourKind = "orvane-matter";  // a MatterColour

// The window's frame is the window manager's; the outer size stands in for it before show.
constexpr QSize kOuterSize(570, 369);

// Index 0 is the top line of the hexagram and index 5 the first, 初爻: the reverse of the order in
// which lines are cast.
constexpr std::array<const char*, 6> kLineBoxNames = {"爻一", "爻二", "爻三",
                                                      "爻四", "爻五", "爻六"};
// What a screen reader calls each line box: the line it shows.
constexpr std::array<const char*, 6> kLineBoxSpoken = {"爻一（上爻，第六爻）", "爻二（五爻）",
                                                       "爻三（四爻）",         "爻四（三爻）",
                                                       "爻五（二爻）",         "爻六（初爻）"};

// The size is in pixels, not points, so the text keeps to the fixed pixel places of the controls
// whatever the font resolution.
QFont UiFont(int pixels) {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(pixels);
  // Thin 12 px strokes snapped to whole pixels draw in their own colour; with vertical-only
  // hinting they spread into grey and a white caption on a dark button falls under 4.5:1.
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// Records the kind on the widget, then derives the colour from the application's palette. The
// widget's own palette already holds the last faded colour, and fading from that would fade it
// further at each call. The disabled colour is left as it is.
void SetTextColour(QWidget* w, MatterColour kind) {
  w->setProperty(kMatterColourKind, static_cast<int>(kind));
  const QPalette scheme = QApplication::palette();
  const QColor text = scheme.color(QPalette::Active, QPalette::Text);
  const QColor base = scheme.color(QPalette::Active, QPalette::Base);
  const QColor colour = kind == MatterColour::kTyped  ? text
                        : kind == MatterColour::kHint ? Faded(text, base, kHintFade)
                                                      : Faded(text, base, kCreatedFade);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Active, QPalette::Text, colour);
  pal.setColor(QPalette::Inactive, QPalette::Text, colour);
  w->setPalette(pal);
}

// Stores the designed colour and not the fitted one, so each new scheme is fitted from the same
// starting point and adjustments do not add up.
void SetCaptionColour(QWidget* w, const QColor& designed) {
  w->setProperty(kDesignedColour, designed);
  QPalette pal = w->palette();
  pal.setColor(
      QPalette::WindowText,
      Readable(designed, QApplication::palette().color(QPalette::Window), kCaptionContrast));
  w->setPalette(pal);
}

void Place(QWidget* w, const char* name, QRect r) {
  w->setObjectName(QString::fromUtf8(name));
  w->setGeometry(r);
}

// The accessible name says what a control is, never what it holds.
void Speak(QWidget* w, const char* name, const char* description = nullptr) {
  w->setAccessibleName(QString::fromUtf8(name));
  // An editable combo box holds a separate line edit that takes the typing, so it needs the name
  // too. It exists only after setEditable(true), which must therefore come before Speak().
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->lineEdit() != nullptr) {
    combo->lineEdit()->setAccessibleName(QString::fromUtf8(name));
  }
  if (description != nullptr) {
    w->setAccessibleDescription(QString::fromUtf8(description));
  }
}

// The wheel acts on these only while they have the focus; a click or Tab gives it.
void TakeWheelOnlyWithFocus(QWidget* w, QObject* filter) {
  // StrongFocus means Tab and click. WheelFocus would let the wheel itself bring the focus and so
  // defeat the rule.
  w->setFocusPolicy(Qt::StrongFocus);
  w->installEventFilter(filter);
}

}  // namespace

// The flags leave a title bar with a close button and no buttons to minimise or maximise.
// options.now sets the moment the window starts from, while clock_ is a separate source of time
// that falls back to the system clock when none is given.
MainWindow::MainWindow(const WindowOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      cast_pause_ms_(options.cast_pause_ms),
      clock_(options.clock ? options.clock : [] { return QDateTime::currentDateTime(); }) {
  // Taken once, so the lunar box and the date box start on the same day even if midnight passes
  // during start-up.
  const QDateTime now = options.now.value_or(QDateTime::currentDateTime());
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString());
  setAccessibleName(QStringLiteral("六爻 Orvane"));
  setFixedSize(kClientWidth, kClientHeight);
  // The window's own font, which a platform theme's or qt6ct's application font cannot replace.
  setFont(UiFont(kUiFontPixels));
  // Before the controls are made, so they inherit the fitted palette; the captions and the matter
  // box then set their own colours on top of it.
  fitColours();
  createControls(now.date());
  windowCreated(now);
  // Must follow windowCreated(), which seeds the generator from the steady clock and would
  // overwrite a fixed seed.
  if (options.seed) {
    Seed(random_, *options.seed);
  }
  centreOnScreen();
  InstallFeatures(*this);
}

MainWindow::~MainWindow() = default;

// Fits the window first and its children after. setPalette() sends this window a PaletteChange,
// and changeEvent() would call back into this method without end if fitting_colours_ were not set
// meanwhile.
void MainWindow::fitColours() {
  // The scheme's palette whole, with disabled text that still reads (the cast lines, 爻临,
  // 标签2 and 结束 carry information), and the window's own colours fitted to it.
  fitting_colours_ = true;
  QPalette pal = QApplication::palette();
  MakeDisabledTextReadable(pal);
  setPalette(pal);
  // After setPalette(), because the two setters start from each widget's palette, which by then
  // has inherited the new scheme's other roles.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (const QVariant designed = w->property(kDesignedColour); designed.isValid()) {
      SetCaptionColour(w, designed.value<QColor>());
    }
    if (const QVariant kind = w->property(kMatterColourKind); kind.isValid()) {
      SetTextColour(w, static_cast<MatterColour>(kind.toInt()));
    }
  }
  fitting_colours_ = false;
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if ((event->type() == QEvent::ApplicationPaletteChange ||
       event->type() == QEvent::PaletteChange) &&
      !fitting_colours_) {
    fitColours();
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window gets a show event each time it is shown again; the flag limits the clearing to the
  // first.
  if (!title_cleared_) {
    // The title stays empty: the title label 标签1 takes its place.
    ClearNativeTitle(this);
    title_cleared_ = true;
  }
}

// Chooses how a line is drawn and makes the cast button state the matching odds; a null draw means
// DrawEvenOddsLineState. Before the button exists only the choice is kept, and
// createCastingGroup() calls this again with it to set the texts.
void MainWindow::setLineDraw(LineDraw draw) {
  line_draw_ = draw != nullptr ? draw : DrawEvenOddsLineState;
  const char* odds =
      line_draw_ == DrawThreeCoinLineState
          ? "每点一次摇出一爻，从初爻起共六次。按三枚铜钱的概率：少阳、少阴各占八分之三，"
            "老阳、老阴各占八分之一"
          : "每点一次摇出一爻，从初爻起共六次。少阳、少阴、老阳、老阴四种爻象机会均等，"
            "各占四分之一（并非三枚铜钱的概率）";
  if (cast_ != nullptr) {
    cast_->setToolTip(QString::fromUtf8(odds));
    cast_->setAccessibleDescription(QString::fromUtf8(odds));
  }
}

// Centres outer in area. On an area of 1920 x 1040 at the origin, 570 x 369 goes to (675, 335).
// When the window is larger than the area the offset stays at 0, so its top left corner, with the
// title bar, remains in view.
QPoint MainWindow::PlaceIn(const QRect& area, const QSize& outer) {
  return {area.left() + std::max(0, (area.width() - outer.width()) / 2),
          area.top() + std::max(0, (area.height() - outer.height()) / 2)};
}

void MainWindow::centreOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(PlaceIn(screen->availableGeometry(), kOuterSize));
  }
}

// ---- The controls, group by group ----

void MainWindow::createControls(QDate today) {
  // Qt's Tab order follows the order of creation unless it is set otherwise, so moving these calls
  // changes it. createKeys() comes last because it uses the buttons and the list of them must not
  // hold null.
  createQuerentGroup();
  createDateGroup();
  createCastingGroup();
  createLunarBox(today);
  createLineColumn();
  createOutput();
  createMenuButton();
  createKeys();
}

// The buddy ties the label to its control for assistive tools, so the control has to be created
// before its label.
QLabel* MainWindow::label(const char* name, const char* text, QRect place, QWidget* buddy) {
  auto* l = new QLabel(QString::fromUtf8(text), this);
  Place(l, name, place);
  if (buddy != nullptr) {
    l->setBuddy(buddy);
  }
  return l;
}

QComboBox* MainWindow::editableCombo(const char* name, QRect place, const QStringList& items,
                                     const QString& text) {
  auto* box = new ComboBox(this);
  Place(box, name, place);
  box->setEditable(true);
  // Typed text is neither added to the list nor, without a completer, completed from it.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->addItems(items);
  // addItems() makes the first item current. Clearing that also empties the edit field, so the
  // starting text must be set afterwards.
  box->setCurrentIndex(-1);
  box->setEditText(text);
  MakeOneLine(box->lineEdit());
  TakeWheelOnlyWithFocus(box, this);
  return box;
}

void MainWindow::createQuerentGroup() {
  title_ = label("标签1", "【六爻】Orvane V2.1", {167, 3, 273, 24});
  title_->setFont(UiFont(19));
  SetCaptionColour(title_, kTitleColour);
  Speak(title_, "【六爻】Orvane V2.1");

  QStringList years;
  // Offers 109 years; the box is editable, so the list does not limit what can be typed.
  for (int year = 1930; year <= 2038; ++year) {
    years << QString::number(year);
  }
  birth_year_ = editableCombo("出生年组合框", {55, 31, 49, 20}, years, FromView(kDefaultBirthYear));
  Speak(birth_year_, "出生年");
  QLabel* birth_label = label("标签2", "出生年：", {7, 30, 49, 20}, birth_year_);
  birth_label->setEnabled(false);
  Speak(birth_label, "出生年：");

  gender_ = editableCombo("性别组合框", {148, 31, 38, 20},
                          {QStringLiteral("男"), QStringLiteral("女")}, FromView(kDefaultGender));
  Speak(gender_, "性别");
  Speak(label("标签3", "性别：", {112, 30, 32, 20}, gender_), "性别：");

  matter_ = new QLineEdit(this);
  Place(matter_, "占事编辑框", {240, 31, 272, 18});
  // Shared by the typing limit and the paste guard: both pass the length of the text they turned
  // away, and the note tells the user why nothing was put in.
  const auto refused = [this](qsizetype length) {
    ShowNote(
        QStringLiteral("占事过长（%1 字），未放入；占事最多 %2 字").arg(length).arg(kMatterLimit));
  };
  MakeOneLine(matter_, kMatterLimit, refused);
  GuardPastes(matter_, kMatterLimit, refused);
  SetTextColour(matter_, MatterColour::kCreated);
  connect(matter_, &QLineEdit::textChanged, this, &MainWindow::matterTextChanged);
  matter_->installEventFilter(this);
  Speak(matter_, "占事");
  Speak(label("标签4", "占事：", {198, 30, 40, 20}, matter_), "占事：");
}

void MainWindow::createDateGroup() {
  date_box_ = new DateBox(this);
  Place(date_box_, "日期框1", {136, 56, 112, 20});
  date_box_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  date_box_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));  // as orvane-cli's --date
  date_box_->setCalendarPopup(true);
  TakeWheelOnlyWithFocus(date_box_, this);
  connect(date_box_, &QDateEdit::dateChanged, this, &MainWindow::dateBoxChanged);
  date_box_->setToolTip(QStringLiteral("起卦日期（公历）。F5：填入当前的日期和时间"));
  Speak(date_box_, "起卦日期（公历）", "F5 填入当前的日期和时间");
  Speak(label("标签5", "起卦时间（公历）：", {23, 55, 104, 24}, date_box_), "起卦时间（公历）：");

  // The edit boxes are narrower than their frames' usual text margins allow for two digits.
  auto number_box = [this](const char* name, QRect r, const char* text) {
    auto* box = new QLineEdit(QString::fromUtf8(text), this);
    Place(box, name, r);
    box->setTextMargins(-2, 0, -2, 0);
    box->installEventFilter(this);
    return box;
  };
  auto spin_buttons = [this](const char* name, QRect r, const char* spoken_name,
                             const char* up_name, const char* down_name) {
    auto* spin = new SpinButtons(this);
    Place(spin, name, r);
    spin->installEventFilter(this);
    Speak(spin, spoken_name);
    Speak(spin->upButton(), up_name);
    Speak(spin->downButton(), down_name);
    return spin;
  };
  // The 23 here and the 59 below stand only until windowCreated() puts in the real time. The
  // handler is connected after the text is set, so it does not see this first value.
  hour_ = number_box("小时框", {264, 56, 16, 20}, "23");
  MakeOneLine(hour_);
  Speak(hour_, "小时");
  connect(hour_, &QLineEdit::textChanged, this, &MainWindow::hourTextChanged);
  hour_spin_ = spin_buttons("小时框旋钮", {281, 56, 15, 20}, "小时调节", "小时加一", "小时减一");
  connect(hour_spin_, &SpinButtons::stepped, this, [this](bool up) { spin(hour_, 0, 23, up); });
  Speak(label("标签9", "时", {300, 54, 16, 24}, hour_), "时");

  minute_ = number_box("分钟框", {315, 56, 17, 20}, "59");
  // Closed to typing, but setText() still works on a read-only QLineEdit, which is how
  // setEditText() fills it.
  minute_->setReadOnly(true);
  Speak(minute_, "分钟");
  minute_spin_ = spin_buttons("分钟框旋钮", {333, 56, 15, 20}, "分钟调节", "分钟加一", "分钟减一");
  connect(minute_spin_, &SpinButtons::stepped, this, [this](bool up) { spin(minute_, 0, 59, up); });
  Speak(label("标签10", "分", {353, 55, 16, 24}, minute_), "分");

  QLabel* credit = label("标签12", "Orvane 六爻排盘 · 开源软件", {352, 73, 184, 24});
  SetCaptionColour(credit, kCreditColour);
  Speak(credit, "Orvane 六爻排盘 · 开源软件");
}

void MainWindow::createCastingGroup() {
  coin_mode_ = new RadioButton(QStringLiteral("手动摇卦"), this);
  Place(coin_mode_, "手动摇卦", {132, 76, 75, 24});
  // clicked is not emitted by setChecked(), so choosing the starting mode does not run
  // coinModeClicked().
  coin_mode_->setChecked(true);
  connect(coin_mode_, &QRadioButton::clicked, this, &MainWindow::coinModeClicked);
  Speak(coin_mode_, "手动摇卦", "点击“次数”逐爻摇卦");
  manual_mode_ = new RadioButton(QStringLiteral("手工指定"), this);
  Place(manual_mode_, "手工指定", {206, 79, 73, 16});
  connect(manual_mode_, &QRadioButton::clicked, this, &MainWindow::manualModeClicked);
  Speak(manual_mode_, "手工指定", "在六个爻框中逐一选择爻象");
  Speak(label("标签11", "起卦方式：", {23, 74, 64, 32}, coin_mode_), "起卦方式：");

  cast_ = new QPushButton(FromView(kCastReadyCaption), this);
  Place(cast_, "次数", {42, 101, 65, 24});
  cast_->setAutoDefault(false);
  cast_->installEventFilter(this);
  connect(cast_, &QPushButton::clicked, this, &MainWindow::castClicked);
  // No accessible name: a screen reader says the caption (开始摇卦, 第三次, 结束); the
  // description, as the tooltip, the odds in force.
  setLineDraw(line_draw_);
  Speak(label("标签7", "摇卦：", {8, 101, 32, 24}, cast_), "摇卦：");

  chart_ = new QPushButton(QStringLiteral("确定"), this);
  Place(chart_, "确定按钮", {120, 101, 65, 24});
  chart_->setAutoDefault(false);
  connect(chart_, &QPushButton::clicked, this, &MainWindow::chartClicked);
  chart_->setToolTip(QStringLiteral("排出卦盘（Ctrl+Return）"));
  Speak(chart_, "确定（排盘）", "排出卦盘；在窗口任何地方按 Ctrl+Return 也可");
}

void MainWindow::createLunarBox(QDate today) {
  // The box begins on today and reports it once, after start-up.
  lunar_box_ = new LunarDateBox(today, this);
  Place(lunar_box_, "农历日期框1", {266, 99, 214, 24});
  TakeWheelOnlyWithFocus(lunar_box_, this);
  // Connecting after construction is soon enough to catch the box's first date, because
  // dateChanged is queued.
  connect(lunar_box_, &LunarDateBox::dateChanged, this, &MainWindow::lunarBoxChanged);
  Speak(lunar_box_, "农历日期");
  lunar_label_ = label("标签6", "农历时间：", {200, 104, 56, 16}, lunar_box_);
  // QLabel has no double-click signal, so its mouse events are watched through the window's event
  // filter.
  lunar_label_->installEventFilter(this);
  lunar_label_->setToolTip(QStringLiteral("双击隐藏农历日期框，再次双击显示"));
  Speak(lunar_label_, "农历时间：", "双击隐藏农历日期框，再次双击显示");
}

void MainWindow::createLineColumn() {
  // The name serves as caption, object name and accessible name at once.
  auto button = [this](const char* name, QRect r, const char* description) {
    auto* b = new QPushButton(QString::fromUtf8(name), this);
    Place(b, name, r);
    b->setAutoDefault(false);
    Speak(b, name, description);
    return b;
  };
  up_ = button("上移", {8, 128, 34, 24}, "六爻连同时卦上移一位：时卦入初爻，上爻入时卦");
  connect(up_, &QPushButton::clicked, this, [this] { rotate(true); });
  switch_ = button("停用", {41, 128, 34, 24}, "停用或启用时卦、上移和下移");
  switch_->setAccessibleName(QString());  // the caption, 停用 or 启用
  connect(switch_, &QPushButton::clicked, this, &MainWindow::selectorSwitchClicked);
  down_ = button("下移", {74, 128, 34, 24}, "六爻连同时卦下移一位：时卦入上爻，初爻入时卦");
  connect(down_, &QPushButton::clicked, this, [this] { rotate(false); });

  QStringList items;
  for (const std::string_view item : kLineItems) {
    items << FromView(item);
  }
  auto line_box = [this, &items](const char* name, QRect r, const char* spoken) {
    auto* box = new ComboBox(this);
    Place(box, name, r);
    box->addItems(items);
    // Leaves the box blank, meaning no line yet; addItems() would otherwise show the first item as
    // if it had been chosen.
    box->setCurrentIndex(-1);
    TakeWheelOnlyWithFocus(box, this);
    Speak(box, spoken);
    return box;
  };
  // The boxes run from the top line down, 18 px apart: box 0 starts at y = 153 and box 5 at 243,
  // ending at 263, just above the label at 267. At 20 px high, neighbours overlap by 2 px.
  for (std::size_t i = 0; i < 6; ++i) {
    QComboBox* box =
        line_box(kLineBoxNames[i], {7, 153 + 18 * static_cast<int>(i), 105, 20}, kLineBoxSpoken[i]);
    box->setFont(UiFont(kUiFontPixels));
    // activated comes only from the user's choice, so code that sets an index does not run
    // lineBoxPicked(). i is captured by value, as the loop variable is gone when the handler runs.
    connect(box, &QComboBox::activated, this,
            [this, i](int index) { lineBoxPicked(static_cast<int>(i), index); });
    line_boxes_[i] = box;
  }
  arriving_ = line_box("爻临", {7, 285, 104, 20}, "时卦（待入爻）");
  Speak(label("标签8", "时卦：", {8, 267, 80, 16}, arriving_), "时卦：");
}

void MainWindow::createOutput() {
  output_ = CreateOutputBox(this);
  Place(output_, "输出框", {120, 129, 432, 199});
  output_->setToolTip(QStringLiteral("卦盘超出框底时，用滚轮或方向键查看下面的行；右键可复制"));
  Speak(output_, "输出框（卦盘）", "卦盘超出框底时，用滚轮或方向键查看下面的行");
  // The viewport is a widget of its own inside the scroll area, so it is named separately.
  Speak(output_->viewport(), "卦盘");
}

void MainWindow::createMenuButton() {
  menu_button_ = new MenuButton(this);
  Place(menu_button_, "菜单按钮", {520, 5, 38, 20});
  menu_button_->addEntry(QStringLiteral("复制为图片"), [this] {
    // An empty result means success; otherwise it is the message to show.
    const QString failure = CopyChartImage(*output_);
    ShowNote(failure.isEmpty() ? QStringLiteral("卦盘已作为图片复制") : failure);
  });
}

// The qualified name is needed because this member hides the free function of the same name. The
// note is attached to output_, so createOutput() must have run before the first one.
void MainWindow::ShowNote(const QString& text) { orvane::ui::ShowNote(output_, text); }

void MainWindow::createKeys() {
  // With autoDefault off, a QPushButton does not react to Return by itself.
  for (QPushButton* b : {cast_, chart_, up_, switch_, down_}) {
    PressOnReturn(b);
  }
  // Qt tells the main Return key from the keypad's Enter, so both are bound. click() does nothing
  // while the button is disabled, so the shortcut obeys the same state as the mouse.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, chart_, &QPushButton::click);
  }
  connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
          &MainWindow::refreshTime);
}

// Puts the starting moment, the default texts and the disabled controls in place. It needs all the
// controls to exist.
void MainWindow::windowCreated(const QDateTime& now) {
  state_.cast_count = 1;
  const QDate d = now.date();
  const QTime t = now.time();
  state_.opened_at = DateTime{ToCivil(d), t.hour(), t.minute(), t.second()};
  {
    // Filling in the start date must not run dateBoxChanged() as if the user had picked a day; the
    // block ends with this scope.
    const QSignalBlocker block(date_box_);
    date_box_->setDateTime(QDateTime(d, t));
  }
  setEditText(hour_, QString::number(t.hour()));
  setEditText(minute_, QString::number(t.minute()));
  setEditText(matter_, FromView(kDefaultMatter));
  state_.matter_text = matter_->text().toStdString();
  gender_->setEditText(FromView(kDefaultGender));
  // The default matter is only a hint, shown faded until matterFocused() removes it.
  SetTextColour(matter_, MatterColour::kHint);
  // Milliseconds of the steady clock cut to 32 bits, so casts differ from run to run unless
  // options.seed replaces this.
  Seed(random_, static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count()));
  // Matches the starting mode, 手动摇卦: the line boxes cannot be picked from, and the three buttons
  // for moving lines are hidden as well as disabled.
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setEnabled(false);
    b->setVisible(false);
  }
  arriving_->setEnabled(false);
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(false);
  }
}

// Sets the text so that the hour and matter handlers run exactly once, changed or not. At 23:00
// the hour box already reads "23", textChanged stays silent and hourTextChanged() is called
// directly; at 9:00 setText() emits the signal instead. The minute box has no handler here, so an
// equal text just returns.
void MainWindow::setEditText(QLineEdit* box, const QString& text) {
  if (box->text() == text) {
    // QLineEdit stays silent when nothing changes; the handlers expect one call per setting.
    if (box == hour_) {
      hourTextChanged();
    } else if (box == matter_) {
      matterTextChanged();
    }
    return;
  }
  box->setText(text);
}

// ---- The matter box ----

void MainWindow::matterFocused() {
  SetTextColour(matter_, MatterColour::kTyped);
  // Only the default hint is cleared; other text stays for further editing, now in the full text
  // colour.
  if (matter_->text() == FromView(kDefaultMatter)) {
    setEditText(matter_, QString());
  }
}

}  // namespace orvane::ui
