/*
 * Turns coin faces, the window's time or typed numbers into six line states, previews them and, on
 * request, puts them into the main window; it also switches the odds for lines drawn by hand. A
 * new way or an edit runs through refreshPreview to cast, which builds a text with WayText, parses
 * it, casts it against the window's current request and writes the preview. The 填入爻位 button
 * repeats that cast before handing the states over. The dialog reaches the window through
 * CastingHooks, which InstallCastingWays fills and InstallCastingDialog copies into a dialog made
 * once and then reused.
 */
#include "ui/casting_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "chart/casting_ways.h"
#include "tables/symbols.h"
#include "ui/accessible_combo.h"
#include "ui/colours.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/qt_text.h"
#include "ui/settings.h"

namespace orvane::ui {
namespace {

// The ways in the choice box's order.
enum WayItem : int { kFacesItem = 0, kTimeItem = 1, kNumbersItem = 2 };

// Indexed by line number, 1 at the bottom to 6 at the top; slot 0 just keeps the numbers aligned.
constexpr std::array<const char*, 7> kLineNames = {"",     "初爻", "二爻", "三爻",
                                                   "四爻", "五爻", "上爻"};
// Indexed by line state, 1 to 4, so state 3 reads 老阳.
constexpr std::array<const char*, 5> kStateNames = {"", "少阳", "少阴", "老阳", "老阴"};

QString Trigram(int t) { return FromView(TrigramName(t)); }

// The --lines text of what the boxes hold: full-width commas and spaces are forgiven.
QString WayText(int item, QString input) {
  // Done before the prefix is added: "3，5，2" becomes "numbers:3,5,2", and "123 012" becomes
  // "faces:123012".
  input.replace(QStringLiteral("，"), QStringLiteral(","));
  input.remove(QLatin1Char(' '));
  switch (item) {
    case kFacesItem:
      return QStringLiteral("faces:") + input;
    case kTimeItem:
      // The time way takes nothing from the input box; the moment comes from the request given to
      // CastWay.
      return QStringLiteral("time");
    default:
      return QStringLiteral("numbers:") + input;
  }
}

// What the numbers were: "年支辰5＋月12＋日17＋时支申9" for the time way.
QString InputsText(const CastingResult& r) {
  const TimeNumbers& t = r.time;
  // Name and number together, as 辰 and 5 give "辰5". The number indexes kBranchNames directly, so
  // it must be in that table's range.
  const auto branch = [](int b) {
    return FromView(kBranchNames[static_cast<std::size_t>(b)]) + QString::number(b);
  };
  if (r.way_spec.way == CastingWay::kTime) {
    return QStringLiteral("年支%1＋月%2%3＋日%4＋时支%5")
        .arg(branch(t.year_branch), QString::number(t.month),
             t.leap_month ? QStringLiteral("（闰月）") : QString(), QString::number(t.day),
             branch(t.hour_branch));
  }
  // With two numbers the hour branch also goes into the moving line, so it is shown. Three numbers
  // need no such note: the text stays empty and ResultText adds no line for it.
  if (r.way_spec.way == CastingWay::kNumbers && r.way_spec.number_count == 2) {
    return QStringLiteral("动爻由两数加时支%1").arg(branch(t.hour_branch));
  }
  return {};
}

// "泽火革：上卦兑、下卦离，动爻初爻（老阳）", with the inputs on a line before it.
QString ResultText(const CastingResult& r, const ChartRequest& request) {
  // A chart is made from a copy of the request just to learn the hexagram's name. If none can be
  // made, the name is left out and the trigrams and moving lines are still shown.
  ChartRequest lines = request;
  lines.line_states = r.line_states;
  const ChartResult made = MakeChart(lines);
  QString text = InputsText(r);
  if (!text.isEmpty()) {
    text += QLatin1Char('\n');
  }
  if (made.chart) {
    text += FromView(made.chart->primary.name) + QStringLiteral("：");
  }
  text += QStringLiteral("上卦%1、下卦%2，").arg(Trigram(r.upper), Trigram(r.lower));
  QStringList moving;
  for (int k = 1; k <= 6; ++k) {
    const int s = r.line_states[static_cast<std::size_t>(k)];
    // By the rule in HintOf, faces 123012 give 少阳, 少阴, 老阳, 老阴, 少阳, 少阴 from the bottom up, so the
    // text ends in "动爻三爻（老阳）、四爻（老阴）".
    if (IsMoving(s)) {
      moving << QStringLiteral("%1（%2）")
                    .arg(QString::fromUtf8(kLineNames[static_cast<std::size_t>(k)]),
                         QString::fromUtf8(kStateNames[static_cast<std::size_t>(s)]));
    }
  }
  text += moving.isEmpty() ? QStringLiteral("无动爻")
                           : QStringLiteral("动爻") + moving.join(QStringLiteral("、"));
  return text;
}

// A label's name is what a screen reader says of it: the text it shows goes as its description.
void ShowPreview(QLabel* preview, const QString& text) {
  preview->setText(text);
  preview->setAccessibleDescription(text);
}

// Serves as the input's tooltip and accessible description, and as the preview while the input
// does not parse.
QString HintOf(int item) {
  switch (item) {
    case kFacesItem:
      return QStringLiteral(
          "六次自下而上，每次三枚铜钱中背面的个数 0–3：一背少阳、二背少阴、"
          "三背老阳、三字老阴，如 123012");
    case kTimeItem:
      return QStringLiteral("按农历的年支（正月初一换年）、月、日与时支起卦");
    default:
      return QStringLiteral("两个或三个数，用逗号分开，如 3,5 或 3,5,2；每数 0 至 %1")
          .arg(kMaxCastNumber);
  }
}

}  // namespace

// The odds and current_request hooks are called before the constructor returns, so both must be
// set in `hooks` beforehand.
CastingDialog::CastingDialog(CastingHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("起卦方式"));
  setObjectName(QStringLiteral("起卦方式"));
  setPalette(ReadablePalette(QApplication::palette()));  // a disabled 填入爻位 still reads
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  auto* odds_group = new QGroupBox(QStringLiteral("手动摇卦的概率"), this);
  auto* odds_layout = new QVBoxLayout(odds_group);
  odds_ = new QButtonGroup(this);
  const std::array<QString, 2> odds_names = {
      QStringLiteral("每爻四象各 1/4（默认）"),
      QStringLiteral("三枚铜钱：少阳、少阴各 3/8，老阳、老阴各 1/8")};
  // The button's id is the CastOdds value, cast both ways here and in showOdds, so the order of
  // odds_names must follow that enum.
  for (int i = 0; i < 2; ++i) {
    // Ours, so that a screen reader's Toggle clicks it and the odds change, as a click does.
    auto* button = new RadioButton(odds_names[static_cast<std::size_t>(i)], odds_group);
    button->setAccessibleName(button->text());
    odds_->addButton(button, i);
    odds_layout->addWidget(button);
  }
  layout->addWidget(odds_group);
  // idClicked answers a click but not setChecked, so showOdds can select a button without saving
  // the setting again.
  connect(odds_, &QButtonGroup::idClicked, this,
          [this](int id) { hooks_.set_odds(static_cast<CastOdds>(id)); });

  auto* way_group = new QGroupBox(QStringLiteral("直接起卦"), this);
  auto* form = new QFormLayout(way_group);
  way_ = new ComboBox(way_group);  // heard by its name, with the way as its value
  way_->addItems(
      {QStringLiteral("铜钱字背"), QStringLiteral("时间起卦"), QStringLiteral("报数起卦")});
  way_->setAccessibleName(QStringLiteral("起卦方式"));
  form->addRow(QStringLiteral("方式(&W)："), way_);
  input_ = new QLineEdit(way_group);
  input_->setAccessibleName(QStringLiteral("起卦数据"));
  form->addRow(QStringLiteral("数据(&D)："), input_);
  preview_ = new QLabel(way_group);
  preview_->setWordWrap(true);
  preview_->setAccessibleName(QStringLiteral("起卦结果"));
  preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for the longest text, three lines, so that the dialog keeps its size as it changes.
  preview_->setMinimumHeight(3 * preview_->fontMetrics().lineSpacing());
  preview_->setMinimumWidth(preview_->fontMetrics().horizontalAdvance(QString(28, QChar(0x5366))));
  form->addRow(QStringLiteral("结果："), preview_);
  layout->addWidget(way_group);

  auto* buttons = new QDialogButtonBox(this);
  put_ = buttons->addButton(QStringLiteral("填入爻位(&P)"), QDialogButtonBox::AcceptRole);
  put_->setAccessibleName(QStringLiteral("填入爻位"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText(QStringLiteral("关闭"));
  close->setAccessibleName(close->text());
  layout->addWidget(buttons);
  // Goes to putClicked rather than accept, so that the dialog closes only once a cast has
  // succeeded.
  connect(buttons, &QDialogButtonBox::accepted, this, &CastingDialog::putClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after the items are added and all the widgets exist: addItems already changes the
  // current index, and wayChanged uses input_, preview_ and put_. The call at the end of the
  // constructor sets the first state instead.
  connect(way_, &QComboBox::currentIndexChanged, this, &CastingDialog::wayChanged);
  connect(input_, &QLineEdit::textChanged, this, &CastingDialog::refreshPreview);
  showOdds();
  wayChanged();
}

void CastingDialog::showOdds() {
  if (QAbstractButton* button = odds_->button(static_cast<int>(hooks_.odds()))) {
    button->setChecked(true);
  }
}

// The dialog is kept between openings, and the window's odds, time or other inputs may have
// changed while it was hidden.
void CastingDialog::showEvent(QShowEvent* event) {
  showOdds();
  refreshPreview();
  QDialog::showEvent(event);
}

void CastingDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Reacts to the application's palette alone. The setPalette call sends this widget a
  // PaletteChange, so answering that event here as well would feed back into itself.
  if (event->type() == QEvent::ApplicationPaletteChange) {
    setPalette(ReadablePalette(QApplication::palette()));
  }
}

void CastingDialog::wayChanged() {
  const int item = way_->currentIndex();
  // One way's digits mean nothing to another: its input starts empty.
  input_->clear();
  input_->setEnabled(item != kTimeItem);
  input_->setPlaceholderText(item == kFacesItem  ? QStringLiteral("如 123012")
                             : item == kTimeItem ? QString()
                                                 : QStringLiteral("如 3,5 或 3,5,2"));
  input_->setToolTip(HintOf(item));
  input_->setAccessibleDescription(HintOf(item));
  // Needed even after clear(), which emits no textChanged when the box was already empty.
  refreshPreview();
}

// Casts what the boxes hold and always rewrites the preview: the hint if the text does not parse,
// the date range if the parsed way gives no result, else the result. The button's state is left to
// the callers.
std::optional<CastingResult> CastingDialog::cast(const ChartRequest& request) {
  const int item = way_->currentIndex();
  const CastingParse parse = ParseCastingWay(WayText(item, input_->text()).toStdString());
  if (!parse.way) {
    ShowPreview(preview_, HintOf(item));
    return std::nullopt;
  }
  const CastingOutcome outcome = CastWay(*parse.way, request);
  if (!outcome.result) {
    ShowPreview(preview_, QStringLiteral("时间起卦要农历日期在 %1 至 %2 之间")
                              .arg(ToQDate(kLunarBoxFirstDate).toString(Qt::ISODate),
                                   ToQDate(kLunarBoxLastDate).toString(Qt::ISODate)));
    return std::nullopt;
  }
  ShowPreview(preview_, ResultText(*outcome.result, request));
  return outcome.result;
}

void CastingDialog::refreshPreview() {
  put_->setEnabled(cast(hooks_.current_request()).has_value());
}

void CastingDialog::putClicked() {
  // The window's inputs may have changed since the last keystroke: cast them as they are now.
  const std::optional<CastingResult> result = cast(hooks_.current_request());
  // If this fresh cast fails, the dialog stays open with the button disabled and the preview
  // saying why.
  put_->setEnabled(result.has_value());
  if (result) {
    hooks_.put_lines(result->line_states);
    accept();
  }
}

void InstallCastingDialog(MainWindow& window, CastingHooks hooks) {
  // The dialog is made on the first opening, so that the window starts without building it.
  const auto open = [&window, hooks = std::move(hooks)] {
    // Found by type among the window's direct children, so a second opening shows the same dialog
    // with its way and input kept. The window owns it as its parent.
    auto* dialog = window.findChild<CastingDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
      dialog = new CastingDialog(hooks, &window);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  };
  window.menuButton()->addEntry(QStringLiteral("起卦方式…"),
                                QKeySequence(QString::fromLatin1(kCastingDialogKeys)), open);
}

namespace {

// The window keeps just the draw function, and the odds hook compares that function to tell the
// odds. Another draw function would need a case in both places, or it would read as even odds.
MainWindow::LineDraw DrawOf(CastOdds odds) {
  return odds == CastOdds::kThreeCoins ? DrawThreeCoinLineState : DrawEvenOddsLineState;
}

}  // namespace

void InstallCastingWays(MainWindow& window) {
  // A missing or unknown value means even odds; only kThreeCoinsValue selects the coins.
  const bool coins = Setting(QString::fromLatin1(kCastOddsSetting)).toString() ==
                     QString::fromLatin1(kThreeCoinsValue);
  window.setLineDraw(DrawOf(coins ? CastOdds::kThreeCoins : CastOdds::kEvenOdds));
  CastingHooks hooks;
  hooks.current_request = [&window] { return window.currentRequest(); };
  hooks.put_lines = [&window](const LineStates& states) { window.applyLineStates(states); };
  hooks.set_odds = [&window](CastOdds odds) {
    // The window changes before the setting is written, so the new odds hold for this session even
    // when saving fails, as the note says.
    window.setLineDraw(DrawOf(odds));
    const char* value = odds == CastOdds::kThreeCoins ? kThreeCoinsValue : kEvenOddsValue;
    if (!SetSetting(QString::fromLatin1(kCastOddsSetting), QString::fromLatin1(value))) {
      window.ShowNote(
          QStringLiteral("摇卦的概率已改，但未能存入 %1：下次启动仍用原来的").arg(SettingsPath()));
    }
  };
  hooks.odds = [&window] {
    return window.lineDraw() == DrawThreeCoinLineState ? CastOdds::kThreeCoins
                                                       : CastOdds::kEvenOdds;
  };
  InstallCastingDialog(window, std::move(hooks));
}

}  // namespace orvane::ui
