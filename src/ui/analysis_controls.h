// The 分析 panel's choices: the 用神 selector (a relative, a line, 世 or 应), the question
// table's suggestion beside it, which only the 采用 button applies, and the 规则 menu of the
// rule books' variants, kept in the settings (kRulesKey).
//
//   auto* controls = new orvane::ui::AnalysisControls(panel);
//   connect(controls, &AnalysisControls::changed, panel, [&] { recompute(controls->options()); });
#pragma once

#include <QWidget>
#include <optional>

#include "readings/analysis.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace orvane::ui {

class AnalysisControls : public QWidget {
  Q_OBJECT

 public:
  // The rules as the settings keep them; no 用神 until one is chosen.
  explicit AnalysisControls(QWidget* parent = nullptr);

  std::optional<YongShenChoice> yongShen() const;
  // Selects `choice` (none for nullopt) and says changed().
  void setYongShen(const std::optional<YongShenChoice>& choice);
  RuleSet rules() const { return rules_; }
  AnalysisOptions options() const { return {yongShen(), rules_}; }

  QComboBox* yongShenBox() const { return yongshen_; }
  QComboBox* topicBox() const { return topic_; }
  QLabel* suggestionLabel() const { return suggestion_; }
  QPushButton* adoptButton() const { return adopt_; }
  QToolButton* rulesButton() const { return rules_button_; }
  QMenu* rulesMenu() const { return rules_menu_; }

 signals:
  // The 用神 or the rules in force changed.
  void changed();

 private:
  void topicChosen(int index);
  void adoptSuggestion();
  void ruleToggled();
  void describeRules();

  QComboBox* yongshen_ = nullptr;
  QComboBox* topic_ = nullptr;
  QLabel* suggestion_ = nullptr;
  QPushButton* adopt_ = nullptr;
  QToolButton* rules_button_ = nullptr;
  QMenu* rules_menu_ = nullptr;
  RuleSet rules_;
  std::optional<YongShenChoice> suggested_;
};

// The short Chinese label of a variant ("三刑"), for the 规则 menu; empty past kCount.
QString VariantLabel(Variant v);

}  // namespace orvane::ui
