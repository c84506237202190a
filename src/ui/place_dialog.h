// 地点与时区: the dialog that chooses the zone a chart's clock is read in, the place, and true
// solar time. A city is found by its Chinese or English name with completion as one types;
// choosing it fills its longitude and zone. A name typed and not chosen is taken as
// `--place` takes it (one city of that name, or one of several by rule) or refused with the
// reason on the dialog's error line; it is never dropped. "本机时区" puts this computer's zone in
// one click.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "place/cast_time.h"
#include "place/places.h"

class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace orvane::ui {

class PlaceDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens showing `current`.
  explicit PlaceDialog(const CastSettings& current, QWidget* parent = nullptr);

  // The settings as the dialog holds them; valid after the dialog was accepted.
  const CastSettings& settings() const { return settings_; }
  // After a typed city name taken of several ("London = London, England (also: …)"), else "".
  const QString& choiceNote() const { return choice_note_; }

  // The candidates the completer offers for the city box's text, as shown.
  QStringList candidateTexts() const;
  // Chooses candidate `index` of the completer's list, as a click on it does.
  void chooseCandidate(int index);

  void done(int result) override;

 protected:
  // A scheme changed while open: the dialog's colours are fitted to it again.
  void changeEvent(QEvent* event) override;

 private:
  void buildLayout();
  void updateCandidates(const QString& text);
  void useSystemZone();
  void setZoneName(const QString& name);
  void showLongitude(double longitude);
  void showError(const QString& text);
  // The settings the controls give, or an error text for the dialog's error line. A city name
  // typed but not picked is taken as --place takes it, or refused.
  bool readControls(CastSettings& out, QString& error, QString& note) const;
  bool readTypedCity(const QString& text, std::optional<City>& out, QString& error,
                     QString& note) const;

  CastSettings settings_;
  Script script_;  // of the city names shown
  std::vector<City> candidates_;
  QString chosen_city_;       // the city box's text when a candidate was chosen
  bool zone_edited_ = false;  // the zone box was changed since a city was chosen
  QString choice_note_;
  // The place's longitude as held, and the text the longitude box shows of it: the box rounds,
  // and the rounded value would move the solar time by seconds, across a minute at times.
  double held_longitude_ = 0;
  QString held_longitude_text_;
  QLineEdit* city_;
  QStandardItemModel* candidate_model_;
  QCompleter* completer_;
  QLineEdit* longitude_;
  QComboBox* zone_;
  QCheckBox* solar_;
  QLabel* error_;
};

// What the window shows of the settings in use: "北京时间" for the default, else e.g.
// "America/New_York · 纽约 · 真太阳时".
QString PlaceSummary(const CastSettings& settings);

}  // namespace orvane::ui
