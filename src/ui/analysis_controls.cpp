/*
 * Builds a row of controls that choose the 用神 and the rule variants, and keeps the ticked variants
 * in the settings. The kept rules are read first, so the menu starts from them; each toggle then
 * rebuilds the set from the menu, saves it and emits changed(). A topic sets only a suggestion,
 * which moves the selector when the button is pressed; the selector's index change then emits
 * changed().
 */
#include "ui/analysis_controls.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <string>

#include "ui/accessible_combo.h"
#include "ui/qt_text.h"
#include "ui/settings.h"

namespace orvane::ui {
namespace {

// By Variant, in its order.
constexpr std::array<const char*, static_cast<std::size_t>(Variant::kCount)> kVariantLabels = {
    "两现取空破（野鹤）",
    "用神不现取月日",
    "用神不现取变爻",
    "暗动亦论生克",
    "暗动不生克",
    "静卦静爻不生克",
    "强冲弱动亦散",
    "动动相合亦为合绊",
    "唯日冲成暗动",
    "三合借日月需中神动",
    "三合多一爻不成",
    "墓冲暗动可成局",
    "任一变爻可成三合",
    "三刑",
    "六害",
    "动爻亦入动墓",
    "土爻不入墓",
    "飞伏从严",
    "各伏神皆论飞伏",
    "应期：冲去克神"};

// The selector's items: the text shown and the text ParseYongShen reads (empty: none).
struct Item {
  const char* shown;
  const char* choice;
};
// The item without a choice must stay first, since setYongShen falls back to index 0. The choice
// strings must match what YongShenText writes, because findData looks items up by that text.
constexpr std::array<Item, 14> kItems = {{{"不选", ""},
                                          {"父母", "父母"},
                                          {"兄弟", "兄弟"},
                                          {"子孙", "子孙"},
                                          {"妻财", "妻财"},
                                          {"官鬼", "官鬼"},
                                          {"初爻", "1"},
                                          {"二爻", "2"},
                                          {"三爻", "3"},
                                          {"四爻", "4"},
                                          {"五爻", "5"},
                                          {"上爻", "6"},
                                          {"世爻", "世"},
                                          {"应爻", "应"}}};

QString ChoiceText(const YongShenChoice& choice) { return FromView(YongShenText(choice)); }

// The kept rules: every name the settings hold that is a variant's (a name of a later or
// earlier version is passed over).
RuleSet KeptRules() {
  // Starts empty, so a setting without any known name gives the default rules.
  RuleSet rules;
  const QStringList names =
      Setting(QString::fromLatin1(kRulesKey)).toString().split(u',', Qt::SkipEmptyParts);
  for (const QString& name : names) {
    // The byte array needs a name: the view passed to VariantNamed points into it.
    const QByteArray utf8 = name.trimmed().toUtf8();
    if (const std::optional<Variant> v = VariantNamed(std::string_view(utf8.data(), utf8.size()))) {
      rules.Set(*v);
    }
  }
  return rules;
}

// Writes the form KeptRules reads: names joined by commas, so a name must not hold a comma itself.
QString RulesText(RuleSet rules) {
  QStringList names;
  ForEachFlag(rules, [&](Variant v) { names << FromView(NameOf(v)); });
  return names.join(u',');
}

}  // namespace

// The table is sized by kCount, so a variant added without a label leaves a null entry and shows
// as an empty text. A value outside the table gives an empty text too.
QString VariantLabel(Variant v) {
  const auto i = static_cast<std::size_t>(v);
  return i < kVariantLabels.size() ? QString::fromUtf8(kVariantLabels[i]) : QString();
}

AnalysisControls::AnalysisControls(QWidget* parent) : QWidget(parent), rules_(KeptRules()) {
  auto* label = new QLabel(QStringLiteral("用神"), this);
  yongshen_ = new ComboBox(this);
  yongshen_->setObjectName(QStringLiteral("用神选择"));
  yongshen_->setAccessibleName(QStringLiteral("用神"));
  yongshen_->setAccessibleDescription(QStringLiteral("所占之事的用神：六亲、爻位、世或应"));
  for (const Item& item : kItems) {
    yongshen_->addItem(QString::fromUtf8(item.shown), QString::fromUtf8(item.choice));
  }
  label->setBuddy(yongshen_);

  topic_ = new ComboBox(this);
  topic_->setObjectName(QStringLiteral("问事"));
  topic_->setAccessibleName(QStringLiteral("问事"));
  topic_->setAccessibleDescription(QStringLiteral("按所问之事建议用神，须按“采用”才生效"));
  // This prompt takes index 0, so the topics start at 1 and topicChosen subtracts one to reach the
  // table.
  topic_->addItem(QStringLiteral("按问事建议…"));
  for (const YongShenTopic& t : YongShenTable()) {
    topic_->addItem(FromView(t.topic));
  }
  suggestion_ = new QLabel(this);
  suggestion_->setObjectName(QStringLiteral("建议用神"));
  adopt_ = new QPushButton(QStringLiteral("采用"), this);
  adopt_->setObjectName(QStringLiteral("采用建议"));
  adopt_->setAccessibleName(QStringLiteral("采用建议的用神"));
  adopt_->setEnabled(false);

  rules_button_ = new QToolButton(this);
  rules_button_->setObjectName(QStringLiteral("规则"));
  rules_button_->setAccessibleName(QStringLiteral("规则"));
  rules_button_->setPopupMode(QToolButton::InstantPopup);
  rules_menu_ = new QMenu(rules_button_);
  for (int i = 0; i < static_cast<int>(Variant::kCount); ++i) {
    const auto v = static_cast<Variant>(i);
    QAction* a = rules_menu_->addAction(
        QStringLiteral("%1（%2）").arg(VariantLabel(v), FromView(NameOf(v))));
    a->setCheckable(true);
    // Set before the connection below: otherwise a kept rule would run ruleToggled while the menu
    // is half built, and the rules not yet added would be lost from the saved set.
    a->setChecked(rules_.Has(v));
    // ruleToggled reads the variant back from this number, not from the label.
    a->setData(i);
    connect(a, &QAction::toggled, this, &AnalysisControls::ruleToggled);
  }
  rules_button_->setMenu(rules_menu_);
  describeRules();

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // The list's type is spelled out because the pointers have different classes and no common type
  // could be deduced.
  for (QWidget* w :
       std::initializer_list<QWidget*>{label, yongshen_, topic_, suggestion_, adopt_}) {
    row->addWidget(w);
  }
  row->addStretch(1);
  row->addWidget(rules_button_);

  // Connected after the items are added, since the first item added to an empty combo box moves
  // its index from -1 to 0 and would emit changed() during construction. Later index changes made
  // by code, as in setYongShen, do emit it.
  connect(yongshen_, &QComboBox::currentIndexChanged, this, [this] { emit changed(); });
  connect(topic_, &QComboBox::currentIndexChanged, this, &AnalysisControls::topicChosen);
  connect(adopt_, &QPushButton::clicked, this, &AnalysisControls::adoptSuggestion);
}

std::optional<YongShenChoice> AnalysisControls::yongShen() const {
  const QByteArray text = yongshen_->currentData().toString().toUtf8();
  return text.isEmpty() ? std::nullopt : ParseYongShen(std::string_view(text.data(), text.size()));
}

// No choice, or one that the selector does not list (findData gives -1), selects the first item.
// Setting the index already shown emits no changed().
void AnalysisControls::setYongShen(const std::optional<YongShenChoice>& choice) {
  const int at = choice ? yongshen_->findData(ChoiceText(*choice)) : 0;
  yongshen_->setCurrentIndex(at < 0 ? 0 : at);
}

// A topic only shows its suggestion: the 用神 stays the user's until 采用 is pressed.
void AnalysisControls::topicChosen(int index) {
  const auto table = YongShenTable();
  // Cleared first, so that going back to the prompt, index 0, or to no item, index -1, drops the
  // earlier suggestion.
  suggested_.reset();
  if (index >= 1 && static_cast<std::size_t>(index) <= table.size()) {
    suggested_ = table[static_cast<std::size_t>(index - 1)].choice;
  }
  // A suggestion that the selector does not list counts as none here: the label goes blank and the
  // button stays off.
  const int at = suggested_ ? yongshen_->findData(ChoiceText(*suggested_)) : -1;
  suggestion_->setText(at < 0 ? QString() : QStringLiteral("建议：") + yongshen_->itemText(at));
  adopt_->setEnabled(at >= 0);
  // The button carries the suggestion as its description, so a screen reader can tell what
  // pressing it would adopt.
  adopt_->setAccessibleDescription(suggestion_->text());
}

void AnalysisControls::adoptSuggestion() {
  if (suggested_) {
    setYongShen(suggested_);
  }
}

// Rebuilds the whole set from the check marks instead of flipping one rule, so the set and the
// menu cannot drift apart.
void AnalysisControls::ruleToggled() {
  RuleSet rules;
  for (QAction* a : rules_menu_->actions()) {
    if (a->isChecked()) {
      rules.Set(static_cast<Variant>(a->data().toInt()));
    }
  }
  // Stored before changed() is emitted, so that a slot which asks for the rules gets the new set.
  rules_ = rules;
  // The choice holds for this session even when the file cannot be written.
  SetSetting(QString::fromLatin1(kRulesKey), RulesText(rules_));
  describeRules();
  emit changed();
}

// The button shows just a count, such as 规则：2 项变体 for two ticked rules, while their labels go into
// the accessible description. It must run after each change of rules_, as nothing else refreshes
// the button.
void AnalysisControls::describeRules() {
  QStringList on;
  ForEachFlag(rules_, [&](Variant v) { on << VariantLabel(v); });
  rules_button_->setText(on.isEmpty() ? QStringLiteral("规则：默认")
                                      : QStringLiteral("规则：%1 项变体").arg(on.size()));
  rules_button_->setAccessibleDescription(on.isEmpty()
                                              ? QStringLiteral("两书默认规则")
                                              : QStringLiteral("所用变体：") + on.join(u'、'));
}

}  // namespace orvane::ui
