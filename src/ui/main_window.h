// The one window: its controls by name, the window-created step and every event handler.
// The handlers read control values into the program state and the chart core, and write the
// core's results back; the chart itself is made in the core.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "chart/casting.h"
#include "chart/chart.h"
#include "ui/style.h"
#include "ui/window_state.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWheelEvent;

namespace orvane::ui {

class LunarDateBox;
class MenuButton;
class SpinButtons;

inline constexpr int kClientWidth = 564;
inline constexpr int kClientHeight = 344;
inline constexpr int kCastPauseMs = 800;
// The longest 占事 the box takes, in UTF-16 units: longer text is refused with a note, as a line
// edit holding more answers events slower than a tenth of a second.
inline constexpr int kMatterLimit = 20000;

struct WindowOptions {
  std::optional<QDateTime> now;      // the start-up clock; the current local time when empty
  std::optional<uint32_t> seed;      // the cast generator's seed; the millisecond tick when empty
  int cast_pause_ms = kCastPauseMs;  // the pause after the sixth cast, input held back
  std::function<QDateTime()> clock;  // what F5 reads; the current local time when empty
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(const WindowOptions& options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  const WindowState& state() const { return state_; }
  const Chart& chart() const { return last_chart_; }  // the last chart made; empty before one
  bool selectorOn() const { return selector_on_; }

  // For features in files of their own (ui/features.h): the chart 确定 would make now, with
  // every request step applied; whether a chart has been made; the output box.
  ChartRequest currentRequest() const;
  // The request as the boxes give it, before any request step (a zone) moved it.
  ChartRequest boxRequest() const;
  bool hasChart() const { return !last_chart_.text.empty(); }
  QPlainTextEdit* outputBox() const { return output_; }
  // Puts a request's inputs into the controls, switched to 手工指定 so that its lines show; the
  // chart follows with 确定. Line states outside 1..4 leave their box without an item.
  void applyRequest(const ChartRequest& request);
  // `step` (not empty) adjusts every request before its chart is made, in the order added: a
  // zone, a header basis. Steps never touch what the controls hold.
  void addRequestStep(std::function<void(ChartRequest&)> step);

  // Shows `text` for a few seconds in a note over the output box's lower edge.
  void ShowNote(const QString& text);
  // 菜单: where features without a control of their own add their entries.
  MenuButton* menuButton() const { return menu_button_; }
  // Puts six line states ([1..6] from the bottom) into the line boxes, switched to 手工指定, and
  // leaves every other control as it is; a state outside 1..4 leaves its box without an item.
  void applyLineStates(const LineStates& states);
  // How 摇卦 draws each line: DrawEvenOddsLineState, the default, or DrawThreeCoinLineState.
  // A null draw sets the default back. The 摇卦 button's tooltip and description state the odds.
  using LineDraw = int (*)(CastRandom&) noexcept;
  void setLineDraw(LineDraw draw);
  LineDraw lineDraw() const { return line_draw_; }

  // Test hooks.
  void setRandomSeed(uint32_t seed) { Seed(random_, seed); }
  void setCastPause(int milliseconds) { cast_pause_ms_ = milliseconds; }
  // Puts the window centred on the primary screen, inside its available area.
  void centreOnScreen();
  // Where a window of `outer` size opens in `area`: centred, and with its top-left corner
  // inside the area when the window is larger than the area.
  static QPoint PlaceIn(const QRect& area, const QSize& outer);

 signals:
  // After each chart is shown in the output box.
  void chartMade(const orvane::Chart& chart);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Follows the application's colour scheme: called at start and whenever it changes.
  void fitColours();
  void createControls(QDate today);
  void createQuerentGroup();
  void createDateGroup();
  void createCastingGroup();
  void createLunarBox(QDate today);
  void createLineColumn();
  void createOutput();
  void createMenuButton();
  void createKeys();
  QLabel* label(const char* name, const char* text, QRect place, QWidget* buddy = nullptr);
  // 出生年组合框 and 性别组合框: typed text or a pick, no item chosen at first.
  QComboBox* editableCombo(const char* name, QRect place, const QStringList& items,
                           const QString& text);
  void windowCreated(const QDateTime& now);

  void castClicked();
  void castFocused();
  void coinModeClicked();
  void manualModeClicked();
  void lineBoxPicked(int box, int index);
  void applyLineBoxMode();
  void rotate(bool up);
  void selectorSwitchClicked();
  void applySelectorEnabled(bool enabled);
  void chartClicked();
  void dateBoxChanged();
  void lunarBoxChanged();
  void hourTextChanged();
  void matterTextChanged();
  void matterFocused();
  void spin(QLineEdit* box, int low, int high, bool up);
  void lunarLabelDoubleClicked();
  void refreshTime();
  void showLineStates();
  bool wheelOver(QObject* watched, QWheelEvent* wheel);

  // Every setting of an edit box's content from code raises its text-changed handler once.
  void setEditText(QLineEdit* box, const QString& text);

  WindowState state_;
  Chart last_chart_;
  std::vector<std::function<void(ChartRequest&)>> request_steps_;
  QDate kept_date_;  // the date box's date while applyRequest's lunar box date is reported
  CastRandom random_;
  LineDraw line_draw_ = DrawEvenOddsLineState;
  int cast_pause_ms_ = kCastPauseMs;
  std::function<QDateTime()> clock_;
  int wheel_rest_ = 0;  // wheel angle not yet turned into a spin step
  bool selector_on_ = true;
  bool title_cleared_ = false;
  bool fitting_colours_ = false;

  QLabel* title_ = nullptr;
  QComboBox* birth_year_ = nullptr;
  QComboBox* gender_ = nullptr;
  QLineEdit* matter_ = nullptr;
  QDateEdit* date_box_ = nullptr;
  QLineEdit* hour_ = nullptr;
  SpinButtons* hour_spin_ = nullptr;
  QLineEdit* minute_ = nullptr;
  SpinButtons* minute_spin_ = nullptr;
  QRadioButton* coin_mode_ = nullptr;
  QRadioButton* manual_mode_ = nullptr;
  QPushButton* cast_ = nullptr;
  QPushButton* chart_ = nullptr;
  QLabel* lunar_label_ = nullptr;
  LunarDateBox* lunar_box_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* switch_ = nullptr;
  QPushButton* down_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  std::array<QComboBox*, 6> line_boxes_{};  // 爻一 .. 爻六
  QComboBox* arriving_ = nullptr;           // 爻临
  MenuButton* menu_button_ = nullptr;
};

}  // namespace orvane::ui
