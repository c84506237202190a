/*
 * Collects a city, longitude, time zone and the true solar time choice, and turns them into a
 * CastSettings on acceptance. Typing in the city box refills candidates_ and the completer's
 * model; picking a row copies that city's name, longitude and zone into the boxes. OK leads
 * through done to readControls, which resolves the zone, then the city, then the longitude, and
 * either yields settings or an error that keeps the dialog open. chosen_city_,
 * held_longitude_text_ and zone_edited_ tell values the dialog filled in from those the user
 * typed.
 */
#include "ui/place_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <optional>

#include "place/zone.h"
#include "ui/accessible_combo.h"
#include "ui/colours.h"

namespace orvane::ui {
namespace {

constexpr int kCandidateLimit = 20;
// What a chosen candidate puts into the city box: the city's name alone, where the list shows
// its province and country too.
constexpr int kCityNameRole = Qt::UserRole + 1;
// The label is not a zone name: its item carries empty data, and readControls swaps the text for
// an empty name before calling ResolveZone.
const QString kBeijingItem = QStringLiteral("北京时间 (UTC+8)");

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

// For a city displayed as 成都 this gives a row such as "成都 · 四川 · 中国 (Chengdu)". Province and
// country use their Chinese form where there is one, and an empty part is left out together with
// its separator.
QString CandidateText(const City& c) {
  QString text = FromUtf8(c.DisplayName());
  for (const std::string* part : {c.province_zh.empty() ? &c.province : &c.province_zh,
                                  c.country_zh.empty() ? &c.country : &c.country_zh}) {
    if (!part->empty()) {
      text += QStringLiteral(" · ") + FromUtf8(*part);
    }
  }
  if (!c.name_zh.empty()) {
    text += QStringLiteral(" (") + FromUtf8(c.name) + QStringLiteral(")");
  }
  return text;
}

}  // namespace

PlaceDialog::PlaceDialog(const CastSettings& current, QWidget* parent)
    : QDialog(parent),
      settings_(current),
      script_(ScriptForLocale(QLocale::system().name().toStdString())),
      city_(new QLineEdit(this)),
      candidate_model_(new QStandardItemModel(this)),
      completer_(new QCompleter(candidate_model_, this)),
      longitude_(new QLineEdit(this)),
      zone_(new ComboBox(this)),
      solar_(new QCheckBox(QStringLiteral("真太阳时"), this)),
      error_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("地点与时区"));
  setPalette(ReadablePalette(QApplication::palette()));
  // The zone list must be filled before setZoneName searches it below, so the layout comes first.
  buildLayout();
  if (current.place) {
    // With chosen_city_ equal to the box's text, accepting an untouched dialog keeps the place
    // without looking its name up again.
    chosen_city_ = FromUtf8(current.place->name);
    city_->setText(chosen_city_);
    showLongitude(current.place->longitude);
  }
  setZoneName(FromUtf8(current.zone.name));
  solar_->setChecked(current.solar_time);
}

void PlaceDialog::buildLayout() {
  city_->setAccessibleName(QStringLiteral("城市"));
  city_->setPlaceholderText(QStringLiteral("中文或英文名，如 成都、New York"));
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setCompletionRole(kCityNameRole);
  // The model holds only matches already; the completer shows them all.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  city_->setCompleter(completer_);
  // textEdited is not sent for setText, so filling the box from chooseCandidate starts no new
  // search.
  connect(city_, &QLineEdit::textEdited, this, &PlaceDialog::updateCandidates);
  // Unfiltered completion keeps the model's rows in order, so the row picked is also the index
  // into candidates_.
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { chooseCandidate(index.row()); });

  longitude_->setAccessibleName(QStringLiteral("经度"));
  longitude_->setPlaceholderText(QStringLiteral("东经为正，如 104.07 或 74W"));
  // Typed over, even to the same digits, the box holds what was typed.
  connect(longitude_, &QLineEdit::textEdited, this, [this] { held_longitude_text_.clear(); });
  zone_->setAccessibleName(QStringLiteral("时区"));
  zone_->setEditable(true);
  // activated reports the user's pick and not setCurrentIndex, so a zone filled in by setZoneName
  // does not count as edited.
  connect(zone_, qOverload<int>(&QComboBox::activated), this, [this] { zone_edited_ = true; });
  connect(zone_->lineEdit(), &QLineEdit::textEdited, this, [this] { zone_edited_ = true; });
  zone_->lineEdit()->setAccessibleName(zone_->accessibleName());
  // This item must stay at index 0, which setZoneName selects for an empty name.
  zone_->addItem(kBeijingItem, QString());
  for (const std::string& name : KnownZoneNames()) {
    zone_->addItem(FromUtf8(name), FromUtf8(name));
  }
  auto* system_zone = new QPushButton(QStringLiteral("本机时区"), this);
  system_zone->setAccessibleName(QStringLiteral("本机时区"));
  connect(system_zone, &QPushButton::clicked, this, &PlaceDialog::useSystemZone);
  error_->setAccessibleName(QStringLiteral("错误"));
  error_->setWordWrap(true);
  error_->hide();

  auto* zone_row = new QHBoxLayout;
  zone_row->addWidget(zone_, 1);
  zone_row->addWidget(system_zone);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("城市:"), city_);
  form->addRow(QStringLiteral("经度:"), longitude_);
  form->addRow(QStringLiteral("时区:"), zone_row);
  form->addRow(QString(), solar_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // In the window's language whatever the locale, as its other buttons are.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // accept ends in the virtual done below, where the controls are checked before the dialog may
  // close.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(error_);
  layout->addWidget(buttons);
}

// Rebuilds candidates_ and the model in the same order, so that row n of the popup is
// candidates_[n]; chooseCandidate depends on this. With no match both end up empty and no popup is
// asked for.
void PlaceDialog::updateCandidates(const QString& text) {
  candidates_ = FindCities(text.toStdString(), kCandidateLimit, script_);
  candidate_model_->clear();
  for (const City& c : candidates_) {
    auto* item = new QStandardItem(CandidateText(c));
    item->setData(FromUtf8(c.DisplayName()), kCityNameRole);
    candidate_model_->appendRow(item);
  }
  if (!candidates_.empty()) {
    completer_->complete();
  }
}

QStringList PlaceDialog::candidateTexts() const {
  QStringList texts;
  for (int row = 0; row < candidate_model_->rowCount(); ++row) {
    texts << candidate_model_->item(row)->text();
  }
  return texts;
}

void PlaceDialog::chooseCandidate(int index) {
  // An index without a candidate is ignored and the boxes stay as they were.
  if (index < 0 || index >= static_cast<int>(candidates_.size())) {
    return;
  }
  // The reference stays valid through the calls below because none of them triggers
  // updateCandidates, which would replace the list.
  const City& c = candidates_[static_cast<std::size_t>(index)];
  chosen_city_ = FromUtf8(c.DisplayName());
  city_->setText(chosen_city_);
  showLongitude(c.longitude);
  setZoneName(FromUtf8(c.zone));
  // The zone shown is now the city's own, so a different city typed later may replace it again.
  zone_edited_ = false;
}

// Keeps the exact value beside its rounded text: 104.0665 is shown as "104.07", and while the box
// still reads "104.07" readControls uses 104.0665.
void PlaceDialog::showLongitude(double longitude) {
  held_longitude_ = longitude;
  held_longitude_text_ = QString::number(longitude, 'f', 2);
  longitude_->setText(held_longitude_text_);
}

void PlaceDialog::showError(const QString& text) {
  error_->setText(text);
  // A label's name is what a screen reader says of it; the reason goes with it.
  error_->setAccessibleDescription(text);
  error_->show();
}

void PlaceDialog::useSystemZone() {
  const std::string name = SystemZoneName();
  // An empty name means the zone could not be read; the zone box then keeps its value.
  if (name.empty()) {
    showError(QStringLiteral("本机的时区无法读出"));
    return;
  }
  setZoneName(FromUtf8(name));
}

// Selects the item whose data equals the name. A name missing from the list is put in as plain
// text instead, so a zone from the settings is still shown and is resolved on acceptance.
void PlaceDialog::setZoneName(const QString& name) {
  const int i = name.isEmpty() ? 0 : zone_->findData(name);
  if (i >= 0) {
    zone_->setCurrentIndex(i);
  } else {
    zone_->setEditText(name);
  }
}

// Looks up a name that was typed but not picked. On success it sets out, and note may explain the
// choice; otherwise out is untouched and error either lists cities sharing the name or says none
// was found, with suggestions if there are some.
bool PlaceDialog::readTypedCity(const QString& text, std::optional<City>& out, QString& error,
                                QString& note) const {
  const std::string query = text.toStdString();
  const PlaceMatch match = FindPlace(query, script_);
  if (match.city) {
    out = match.city;
    note = FromUtf8(ChoiceNote(query, match));
    return true;
  }
  constexpr qsizetype kShown = 5;
  const auto labels = [](const std::vector<City>& cities) {
    QStringList names;
    for (const City& c : cities) {
      names << FromUtf8(CityLabel(c, false));
    }
    // mid cuts a longer list to its first kShown labels and returns a shorter one whole, so the
    // error line stays readable.
    return names.mid(0, kShown).join(QStringLiteral("；"));
  };
  if (!match.others.empty()) {
    error = QStringLiteral("有多个城市叫“") + text + QStringLiteral("”：") + labels(match.others) +
            QStringLiteral("。请从列表中选一个，或写成“城市, 省或国家”");
    return false;
  }
  error = QStringLiteral("找不到城市“") + text + QStringLiteral("”");
  if (!match.suggestions.empty()) {
    error += QStringLiteral("；是否要找：") + labels(match.suggestions);
  }
  return false;
}

bool PlaceDialog::readControls(CastSettings& out, QString& error, QString& note) const {
  // The text is read rather than the item's data, so a zone typed by hand counts even when it is
  // not in the list.
  const QString zone_text = zone_->currentText().trimmed();
  const ZoneLookup z = ResolveZone(zone_text == kBeijingItem ? "" : zone_text.toStdString());
  if (!z.zone) {
    error = QStringLiteral("未知的时区：") + zone_text;
    return false;
  }
  out.zone = *z.zone;
  out.place.reset();
  const QString city = city_->text().trimmed();
  std::optional<City> typed;
  // An empty box or the chosen name needs no lookup. Other text has to resolve to a city, or the
  // whole read fails.
  if (!city.isEmpty() && city != chosen_city_ && !readTypedCity(city, typed, error, note)) {
    return false;
  }
  // A typed city brings its own zone, because the box still shows the one from before; a zone the
  // user changed by hand wins over it.
  if (typed && !zone_edited_) {
    out.zone = *ResolveZone(typed->zone).zone;
  }
  const QString lon_text = longitude_->text().trimmed();
  // The longitude box may still show the previous place. If it reads "104.07" from 成都 and 纽约 is
  // typed as the city, the unchanged text is passed over and the new city's longitude is taken; a
  // longitude typed by hand goes to the branch below.
  if (typed && (lon_text.isEmpty() || lon_text == held_longitude_text_)) {
    out.place = CastPlace{typed->DisplayName(), typed->longitude};
  } else if (!lon_text.isEmpty()) {
    // The place's own longitude while the box shows it unchanged, else what was typed.
    const std::optional<double> lon = lon_text == held_longitude_text_
                                          ? std::optional<double>(held_longitude_)
                                          : ParseLongitude(lon_text.toStdString());
    if (!lon) {
      error = QStringLiteral("经度应为 -180 到 180 的度数（东经为正）");
      return false;
    }
    // Without a typed match the city box holds either the chosen name, which is kept, or nothing,
    // which gives a place known by its longitude alone.
    std::string name = typed ? typed->DisplayName() : std::string();
    if (!typed && city == chosen_city_) {
      name = city.toStdString();
    }
    out.place = CastPlace{name, *lon};
  }
  out.solar_time = solar_->isChecked();
  // Solar time is worked out from a longitude, so it cannot be accepted without a place.
  if (out.solar_time && !out.place) {
    error = QStringLiteral("真太阳时需要城市或经度");
    return false;
  }
  return true;
}

void PlaceDialog::done(int result) {
  // Cancelling skips the read, so settings_ stays as it was. A failed read returns before
  // QDialog::done, which means the dialog stays open and accepted is not emitted.
  if (result == QDialog::Accepted) {
    CastSettings read;
    QString error;
    QString note;
    if (!readControls(read, error, note)) {
      showError(error);
      return;  // stays open
    }
    // Stored before QDialog::done emits accepted, since the slots on that signal read settings()
    // and choiceNote().
    settings_ = std::move(read);
    choice_note_ = note;
  }
  QDialog::done(result);
}

void PlaceDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Reacts to the application's palette, not the dialog's own: setPalette below sends the dialog a
  // PaletteChange, and answering that one would set the palette again.
  if (event->type() == QEvent::ApplicationPaletteChange) {
    setPalette(ReadablePalette(QApplication::palette()));
  }
}

// Joins zone, place and solar time, leaving out what is not set. Beijing time with an unnamed
// place at 116.4 and solar time on gives "北京时间 · 116.40° · 真太阳时".
QString PlaceSummary(const CastSettings& settings) {
  QStringList parts;
  parts << (settings.zone.IsBeijingStandard() ? QStringLiteral("北京时间")
                                              : FromUtf8(settings.zone.name));
  if (settings.place) {
    parts << (settings.place->name.empty()
                  ? QString::number(settings.place->longitude, 'f', 2) + QStringLiteral("°")
                  : FromUtf8(settings.place->name));
  }
  if (settings.solar_time) {
    parts << QStringLiteral("真太阳时");
  }
  return parts.join(QStringLiteral(" · "));
}

}  // namespace orvane::ui
