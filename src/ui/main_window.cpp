#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <chrono>

#include "chart/chart.h"
#include "tables/symbols.h"
#include "text/number_text.h"
#include "ui/lunar_calendar.h"
#include "ui/lunar_date_box.h"
#include "ui/spin_buttons.h"
#include "ui/style.h"
#include "ui/x11_title.h"

namespace orvane::ui {
namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont UiFont(int pixels) {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(pixels);
  return font;
}

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Active, QPalette::Text, colour);
  pal.setColor(QPalette::Inactive, QPalette::Text, colour);
  w->setPalette(pal);
}

CivilDate ToCivil(QDate d) { return CivilDate{d.year(), d.month(), d.day()}; }

// 日期框1: makes its lunar month grid on the first popup rather than at start-up.
class DateBox : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    EnsureCalendar();
    QDateEdit::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    EnsureCalendar();
    QDateEdit::keyPressEvent(event);
  }

 private:
  void EnsureCalendar() {
    if (!has_calendar_) {
      setCalendarWidget(new LunarCalendar(this));
      has_calendar_ = true;
    }
  }
  bool has_calendar_ = false;
};

constexpr std::array<const char*, 6> kLineBoxNames = {"爻一", "爻二", "爻三",
                                                      "爻四", "爻五", "爻六"};

}  // namespace

void ConfigureApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvane.Orvane"));
  // The installed icon theme entry; an uninstalled build simply has none.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.orvane.Orvane")));
  QApplication::setStyle(new WindowStyle);
  QApplication::setFont(UiFont(kUiFontPixels));
}

MainWindow::MainWindow(const WindowOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      cast_pause_ms_(options.cast_pause_ms) {
  const QDateTime now = options.now.value_or(QDateTime::currentDateTime());
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString());
  setFixedSize(kClientWidth, kClientHeight);
  createControls(now.date());
  windowCreated(now);
  if (options.seed) {
    Seed(random_, *options.seed);
  }
  centreOnScreen();
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!title_cleared_) {
    // The title stays empty: the title label 标签1 takes its place.
    ClearNativeTitle(this);
    title_cleared_ = true;
  }
}

void MainWindow::centreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  // The frame is the window manager's; the table's outer size stands in for it before show.
  constexpr int kOuterWidth = 570;
  constexpr int kOuterHeight = 369;
  const QRect area = screen->availableGeometry();
  move(area.left() + (area.width() - kOuterWidth) / 2,
       area.top() + (area.height() - kOuterHeight) / 2);
}

void MainWindow::createControls(QDate today) {
  auto label = [this](const char* name, const char* text, QRect place) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(place);
    return l;
  };
  auto place = [](QWidget* w, const char* name, QRect r) {
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(r);
  };

  title_ = label("标签1", "【六爻】Orvane V2.1", {167, 3, 273, 24});
  title_->setFont(UiFont(19));
  {
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 96, 0));
    title_->setPalette(pal);
  }

  label("标签2", "出生年：", {7, 30, 49, 20})->setEnabled(false);
  birth_year_ = new QComboBox(this);
  place(birth_year_, "出生年组合框", {55, 31, 49, 20});
  birth_year_->setEditable(true);
  birth_year_->setInsertPolicy(QComboBox::NoInsert);
  birth_year_->setCompleter(nullptr);
  for (int year = 1930; year <= 2038; ++year) {
    birth_year_->addItem(QString::number(year));
  }
  birth_year_->setCurrentIndex(-1);
  birth_year_->setEditText(QStringLiteral("1974"));

  label("标签3", "性别：", {112, 30, 32, 20});
  gender_ = new QComboBox(this);
  place(gender_, "性别组合框", {148, 31, 38, 20});
  gender_->setEditable(true);
  gender_->setInsertPolicy(QComboBox::NoInsert);
  gender_->setCompleter(nullptr);
  gender_->addItem(QStringLiteral("男"));
  gender_->addItem(QStringLiteral("女"));
  gender_->setCurrentIndex(-1);
  gender_->setEditText(QStringLiteral("男"));

  label("标签4", "占事：", {198, 30, 40, 20});
  matter_ = new QLineEdit(this);
  place(matter_, "占事编辑框", {240, 31, 272, 18});
  SetTextColour(matter_, QColor(200, 200, 200));
  connect(matter_, &QLineEdit::textChanged, this, &MainWindow::matterTextChanged);
  matter_->installEventFilter(this);

  label("标签5", "起卦时间（公历）：", {23, 55, 104, 24});
  date_box_ = new DateBox(this);
  place(date_box_, "日期框1", {136, 56, 112, 20});
  date_box_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  date_box_->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
  date_box_->setCalendarPopup(true);
  connect(date_box_, &QDateEdit::dateChanged, this, &MainWindow::dateBoxChanged);

  // The edit boxes are narrower than their frames' usual text margins allow for two digits.
  auto number_box = [this, &place](const char* name, QRect r, const char* text) {
    auto* box = new QLineEdit(QString::fromUtf8(text), this);
    place(box, name, r);
    box->setTextMargins(-2, 0, -2, 0);
    box->installEventFilter(this);
    return box;
  };
  hour_ = number_box("小时框", {264, 56, 16, 20}, "23");
  connect(hour_, &QLineEdit::textChanged, this, &MainWindow::hourTextChanged);
  hour_spin_ = new SpinButtons(this);
  place(hour_spin_, "小时框旋钮", {281, 56, 15, 20});
  connect(hour_spin_, &SpinButtons::stepped, this, [this](bool up) { spin(hour_, 0, 23, up); });
  label("标签9", "时", {300, 54, 16, 24});

  minute_ = number_box("分钟框", {315, 56, 17, 20}, "59");
  minute_->setReadOnly(true);
  minute_spin_ = new SpinButtons(this);
  place(minute_spin_, "分钟框旋钮", {333, 56, 15, 20});
  connect(minute_spin_, &SpinButtons::stepped, this, [this](bool up) { spin(minute_, 0, 59, up); });
  label("标签10", "分", {353, 55, 16, 24});

  {
    QLabel* credit = label("标签12", "Orvane 六爻排盘 · 开源软件", {352, 73, 184, 24});
    QPalette pal = credit->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 128, 255));
    credit->setPalette(pal);
  }
  label("标签11", "起卦方式：", {23, 74, 64, 32});
  coin_mode_ = new QRadioButton(QStringLiteral("手动摇卦"), this);
  place(coin_mode_, "手动摇卦", {132, 76, 75, 24});
  coin_mode_->setChecked(true);
  connect(coin_mode_, &QRadioButton::clicked, this, &MainWindow::coinModeClicked);
  manual_mode_ = new QRadioButton(QStringLiteral("手工指定"), this);
  place(manual_mode_, "手工指定", {206, 79, 73, 16});
  connect(manual_mode_, &QRadioButton::clicked, this, &MainWindow::manualModeClicked);

  label("标签7", "摇卦：", {8, 101, 32, 24});
  cast_ = new QPushButton(FromView(kCastReadyCaption), this);
  place(cast_, "次数", {42, 101, 65, 24});
  cast_->setAutoDefault(false);
  cast_->installEventFilter(this);
  connect(cast_, &QPushButton::clicked, this, &MainWindow::castClicked);
  chart_ = new QPushButton(QStringLiteral("确定"), this);
  place(chart_, "确定按钮", {120, 101, 65, 24});
  chart_->setAutoDefault(false);
  connect(chart_, &QPushButton::clicked, this, &MainWindow::chartClicked);

  lunar_label_ = label("标签6", "农历时间：", {200, 104, 56, 16});
  lunar_label_->installEventFilter(this);
  // The box begins on today and reports it once, after start-up.
  lunar_box_ = new LunarDateBox(today, this);
  place(lunar_box_, "农历日期框1", {266, 99, 214, 24});
  connect(lunar_box_, &LunarDateBox::dateChanged, this, &MainWindow::lunarBoxChanged);

  auto button = [this, &place](const char* name, QRect r) {
    auto* b = new QPushButton(QString::fromUtf8(name), this);
    place(b, name, r);
    b->setAutoDefault(false);
    return b;
  };
  up_ = button("上移", {8, 128, 34, 24});
  connect(up_, &QPushButton::clicked, this, [this] { rotate(true); });
  switch_ = button("停用", {41, 128, 34, 24});
  connect(switch_, &QPushButton::clicked, this, &MainWindow::selectorSwitchClicked);
  down_ = button("下移", {74, 128, 34, 24});
  connect(down_, &QPushButton::clicked, this, [this] { rotate(false); });

  output_ = new QPlainTextEdit(this);
  place(output_, "输出框", {120, 129, 432, 199});
  output_->setFont(UiFont(kUiFontPixels));
  output_->setReadOnly(true);
  output_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  output_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  output_->setFrameStyle(QFrame::Box | QFrame::Plain);
  output_->setLineWidth(1);
  output_->document()->setDocumentMargin(1);

  for (int i = 0; i < 6; ++i) {
    auto* box = new QComboBox(this);
    place(box, kLineBoxNames[static_cast<std::size_t>(i)], {7, 153 + 18 * i, 105, 20});
    box->setFont(UiFont(kUiFontPixels));
    for (const std::string_view item : kLineItems) {
      box->addItem(FromView(item));
    }
    box->setCurrentIndex(-1);
    connect(box, &QComboBox::activated, this, [this, i](int index) { lineBoxPicked(i, index); });
    line_boxes_[static_cast<std::size_t>(i)] = box;
  }
  label("标签8", "时卦：", {8, 267, 80, 16});
  arriving_ = new QComboBox(this);
  place(arriving_, "爻临", {7, 285, 104, 20});
  for (const std::string_view item : kLineItems) {
    arriving_->addItem(FromView(item));
  }
  arriving_->setCurrentIndex(-1);
}

void MainWindow::windowCreated(const QDateTime& now) {
  state_.cast_count = 1;
  const QDate d = now.date();
  const QTime t = now.time();
  state_.divination_time = DateTime{ToCivil(d), t.hour(), t.minute(), t.second()};
  {
    const QSignalBlocker block(date_box_);
    date_box_->setDateTime(QDateTime(d, t));
  }
  setEditText(hour_, QString::number(t.hour()));
  setEditText(minute_, QString::number(t.minute()));
  setEditText(matter_, FromView(kDefaultMatter));
  state_.matter_text = matter_->text().toStdString();
  gender_->setEditText(QStringLiteral("男"));
  SetTextColour(matter_, QColor(128, 128, 128));
  Seed(random_, static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count()));
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setEnabled(false);
    b->setVisible(false);
  }
  arriving_->setEnabled(false);
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(false);
  }
}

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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The window coming back to the front, or a popup closing, is no new focus.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
      return QWidget::eventFilter(watched, event);
    }
    if (watched == cast_) {
      castFocused();
    } else if (watched == matter_) {
      matterFocused();
    }
  } else if (event->type() == QEvent::InputMethod && watched == minute_) {
    return true;  // read-only: only its spin changes it
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == lunar_label_) {
    lunarLabelDoubleClicked();
    return true;
  } else if (event->type() == QEvent::KeyPress && (watched == hour_ || watched == minute_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const bool is_hour = watched == hour_;
      spin(is_hour ? hour_ : minute_, 0, is_hour ? 23 : 59, key == Qt::Key_Up);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Casting and modes ----

void MainWindow::castClicked() {
  const int k = state_.cast_count;
  cast_->setText(FromView(CastCaption(k)));
  state_.cast_count = k == 6 ? 1 : k + 1;
  const int s = DrawLineState(random_);
  state_.line_states[static_cast<std::size_t>(k)] = s;
  line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(s - 1);
  if (k == 6) {
    // The pause holds the interface thread; paint first so that the sixth line shows.
    repaint();
    QThread::msleep(static_cast<unsigned long>(std::max(0, cast_pause_ms_)));
    cast_->setText(FromView(kCastDoneCaption));
    cast_->setEnabled(false);
  }
}

void MainWindow::castFocused() { cast_->setText(FromView(CastCaption(state_.cast_count))); }

void MainWindow::applyLineBoxMode() {
  const bool enabled = !coin_mode_->isChecked() && manual_mode_->isChecked();
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(enabled);
  }
}

void MainWindow::coinModeClicked() {
  applyLineBoxMode();
  cast_->setEnabled(true);
  cast_->setVisible(true);
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setEnabled(false);
    b->setVisible(false);
  }
  arriving_->setEnabled(false);
  for (int k = 1; k <= 6; ++k) {
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(-1);
    // The cleared boxes and the states agree, so a rotation cannot bring old lines back.
    state_.line_states[static_cast<std::size_t>(k)] = kNoLine;
  }
  cast_->setText(FromView(kCastReadyCaption));
  state_.cast_count = 1;
}

void MainWindow::manualModeClicked() {
  cast_->setText(FromView(kCastReadyCaption));
  cast_->setEnabled(true);
  state_.cast_count = 1;
  applyLineBoxMode();
  cast_->setEnabled(false);
  cast_->setVisible(false);
  for (QPushButton* b : {up_, switch_, down_}) {
    b->setVisible(true);
  }
  switch_->setEnabled(true);
  // A selector switched off stays off, so that 停用's caption always tells its state.
  applySelectorEnabled(selector_on_);
}

void MainWindow::lineBoxPicked(int box, int index) {
  if (index < 0 || index > 3) {
    return;
  }
  state_.line_states[static_cast<std::size_t>(LineOfBox(box))] = index + 1;
}

// ---- Line selector ----

void MainWindow::showLineStates() {
  for (int k = 1; k <= 6; ++k) {
    line_boxes_[static_cast<std::size_t>(BoxOfLine(k))]->setCurrentIndex(
        state_.line_states[static_cast<std::size_t>(k)] - 1);
  }
}

void MainWindow::rotate(bool up) {
  int arriving = arriving_->currentIndex() + 1;
  if (up) {
    RotateUp(state_.line_states, arriving);
    arriving_->setCurrentIndex(arriving - 1);
    showLineStates();
  } else {
    RotateDown(state_.line_states, arriving);
    showLineStates();
    arriving_->setCurrentIndex(arriving - 1);
  }
}

void MainWindow::applySelectorEnabled(bool enabled) {
  arriving_->setEnabled(enabled);
  up_->setEnabled(enabled);
  down_->setEnabled(enabled);
}

void MainWindow::selectorSwitchClicked() {
  selector_on_ = !selector_on_;
  switch_->setText(FromView(selector_on_ ? kSelectorOnCaption : kSelectorOffCaption));
  applySelectorEnabled(selector_on_);
}

// ---- The chart ----

void MainWindow::chartClicked() {
  ChartControls controls;
  for (std::size_t i = 0; i < 6; ++i) {
    controls.line_box_items[i] = line_boxes_[i]->currentIndex();
  }
  controls.coin_mode_checked = coin_mode_->isChecked();
  controls.date = ToCivil(date_box_->date());
  controls.hour_text = hour_->text().toStdString();
  controls.minute_text = minute_->text().toStdString();
  controls.birth_year_text = birth_year_->currentText().toStdString();
  controls.gender_text = gender_->currentText().toStdString();
  controls.lunar_box_date = ToCivil(lunar_box_->date());

  const ChartEffects effects = MakeChart(state_, controls);
  if (!effects.made) {
    return;
  }
  for (QComboBox* box : line_boxes_) {
    box->setEnabled(effects.line_boxes_enabled);
  }
  output_->clear();
  if (effects.matter_box_text) {
    setEditText(matter_, FromView(*effects.matter_box_text));
  }
  QString text = QString::fromStdString(state_.chart_text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  output_->setPlainText(text);
}

// ---- Date, time and matter ----

void MainWindow::dateBoxChanged() { lunar_box_->setDate(date_box_->date()); }

void MainWindow::lunarBoxChanged() {
  const QSignalBlocker block(date_box_);
  date_box_->setDateTime(QDateTime(lunar_box_->date(), QTime(23, 59, 59)));
}

void MainWindow::hourTextChanged() {
  state_.hour_number = ReadTruncatedNumber(hour_->text().toStdString());
}

void MainWindow::matterTextChanged() { state_.matter_text = matter_->text().toStdString(); }

void MainWindow::matterFocused() {
  SetTextColour(matter_, QColor(0, 0, 0));
  if (matter_->text() == FromView(kDefaultMatter)) {
    setEditText(matter_, QString());
  }
}

void MainWindow::spin(QLineEdit* box, int low, int high, bool up) {
  if (!box->isEnabled() || !box->isVisibleTo(this)) {
    return;
  }
  const int32_t value = SpinStep(box->text().toStdString(), low, high, up);
  setEditText(box, QString::number(value));
  box->selectAll();
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

void MainWindow::lunarLabelDoubleClicked() {
  if (state_.lunar_box_hidden == 0) {
    lunar_box_->setVisible(false);
    state_.lunar_box_hidden = 1;
    lunar_label_->setText(QString());
  } else {
    lunar_box_->setVisible(true);
    state_.lunar_box_hidden = 0;
    lunar_label_->setText(QStringLiteral("农历时间："));
  }
}

}  // namespace orvane::ui
