// 起卦方式: a small dialog for the ways of casting beyond the window's own controls. It sets the
// odds 摇卦 draws with (each state 1/4, the default, or three coins), and casts six lines from
// coin faces typed in, from the moment the window's boxes hold (时间起卦) or from two or three
// numbers (报数起卦); the lines go to the window's line boxes, and 确定 makes the chart.
//
// The dialog knows the window only through its hooks, so it works with any window that can say
// what its inputs are and take six lines.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "chart/casting_ways.h"
#include "chart/chart.h"
#include "chart/line_states.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::ui {

class MainWindow;

// The odds 手动摇卦 draws each line with.
enum class CastOdds : int {
  kEvenOdds = 0,    // each of the four states 1/4: the window's own draw
  kThreeCoins = 1,  // 少阳, 少阴 3/8 each, 老阳, 老阴 1/8 each
};

struct CastingHooks {
  std::function<ChartRequest()> current_request;     // the window's inputs now
  std::function<void(const LineStates&)> put_lines;  // into the line boxes, manual mode
  std::function<void(CastOdds)> set_odds;            // the odds 摇卦 draws with from now on
  std::function<CastOdds()> odds;                    // the odds in use
};

class CastingDialog : public QDialog {
  Q_OBJECT

 public:
  // Every hook must be set.
  explicit CastingDialog(CastingHooks hooks, QWidget* parent = nullptr);

  // The way's choice box, its input and the preview, for tests and assistive tools.
  QComboBox* wayBox() const { return way_; }
  QLineEdit* inputBox() const { return input_; }
  QLabel* preview() const { return preview_; }
  QPushButton* putButton() const { return put_; }

  // Reads the odds in use into the choice (when the dialog opens again).
  void showOdds();

 protected:
  // Each opening shows the odds in use and casts from the window's inputs as they are now.
  void showEvent(QShowEvent* event) override;
  // A scheme changed while open: the dialog's colours are fitted to it again.
  void changeEvent(QEvent* event) override;

 private:
  void wayChanged();
  void refreshPreview();
  void putClicked();
  // The lines of the way and input the boxes hold, for `request`; the preview shows them, or
  // what is wrong.
  std::optional<CastingResult> cast(const ChartRequest& request);

  CastingHooks hooks_;
  QButtonGroup* odds_ = nullptr;
  QComboBox* way_ = nullptr;
  QLineEdit* input_ = nullptr;
  QLabel* preview_ = nullptr;
  QPushButton* put_ = nullptr;
};

// The shortcut that opens the dialog over the window.
inline constexpr const char* kCastingDialogKeys = "Ctrl+G";

// Adds the 菜单 entry 起卦方式… and the shortcut to `window`; both open one dialog, made on first
// use and kept by the window. Every hook must be set.
void InstallCastingDialog(MainWindow& window, CastingHooks hooks);

// The settings key of the odds 摇卦 draws with, and its values; any other value is the default.
inline constexpr const char* kCastOddsSetting = "casting/odds";
inline constexpr const char* kEvenOddsValue = "even";
inline constexpr const char* kThreeCoinsValue = "three-coins";

// The dialog on the window's own hooks: it casts from the window's inputs, puts its lines into
// the line boxes, and sets the odds of 摇卦, which are kept in the settings and read back here,
// at every start.
void InstallCastingWays(MainWindow& window);

}  // namespace orvane::ui
