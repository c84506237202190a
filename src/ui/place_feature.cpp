/*
 * Connects the place and zone choice to the main window: it loads the stored settings, adds the
 * menu entry, prepares chart requests and shows notes about the result. One PlaceState, shared
 * through a shared_ptr, links these parts. The request step stores the moments or the error there,
 * and the chartMade handler turns them into a note once the chart exists. Accepting the dialog
 * replaces the settings in that state and saves them, so the next request uses them without a
 * restart.
 */
#include "ui/place_feature.h"

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "place/places.h"
#include "place/zone.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/messages.h"
#include "ui/place_dialog.h"
#include "ui/settings.h"

namespace orvane::ui {
namespace {

// LoadCastSettings and SaveCastSettings share these keys; renaming one would lose the choice users
// have already stored.
const QString kZoneKey = QStringLiteral("place/zone");
const QString kCityKey = QStringLiteral("place/city");
const QString kLongitudeKey = QStringLiteral("place/longitude");
const QString kSolarKey = QStringLiteral("place/solar_time");

// There is no default case, so a compiler that checks switches can point out a kind left
// unhandled. kHour leaves the switch and takes the final return.
QString PillarName(PillarKind kind) {
  switch (kind) {
    case PillarKind::kYear:
      return QStringLiteral("年柱");
    case PillarKind::kMonth:
      return QStringLiteral("月柱");
    case PillarKind::kDay:
      return QStringLiteral("日柱");
    case PillarKind::kLunarYear:
      return QStringLiteral("农历年");
    case PillarKind::kLunarMonth:
      return QStringLiteral("农历月");
    case PillarKind::kLunarDay:
      return QStringLiteral("农历日");
    case PillarKind::kHour:
      break;
  }
  return QStringLiteral("时柱");
}

// The minute is padded to two digits and the hour is not: 9 and 5 give "9:05".
QString ClockReading(const DateTime& t) {
  return QString::number(t.hour) + QStringLiteral(":") +
         QStringLiteral("%1").arg(t.minute, 2, 10, QLatin1Char('0'));
}

QString Offset(int seconds) { return QString::fromStdString(OffsetText(seconds)); }

// The fixed zone of a whole-hour offset, which reads any wall time with it: Etc/GMT+5 is UTC-5.
QString FixedZoneOf(int offset) {
  // An offset with minutes has no such zone: 19800 seconds (UTC+5:30) leaves 1800 and gives an
  // empty name, and FoldNote then offers the command-line option instead.
  if (offset % 3600 != 0) {
    return {};
  }
  // The sign is turned round because Etc names count west as positive: -18000 gives 5 and
  // "Etc/GMT+5", while 28800 gives -8 and "Etc/GMT-8". A negative number brings its own minus, so
  // just the plus is added by hand.
  const int hours = -offset / 3600;
  return QStringLiteral("Etc/GMT") +
         (hours == 0 ? QString()
                     : (hours > 0 ? QStringLiteral("+") : QString()) + QString::number(hours));
}

// The note for a wall time the zone skips or repeats: which reading was taken and how to take
// the other (a fixed zone of its offset); empty for a wall time the clock showed once.
QString FoldNote(const CastSettings& settings, const CastMoments& m) {
  const ZonedInstant& i = m.instant;
  if (m.wall_kind == WallKind::kUnique) {
    return {};
  }
  const QString zone = QString::fromStdString(settings.zone.name);
  const QString other_zone = FixedZoneOf(i.other_offset);
  // Says how to get the other reading: switch to the fixed zone of its offset, or, where there is
  // none, pass --fold with the opposite of the current setting.
  const QString ask = other_zone.isEmpty()
                          ? QStringLiteral("（命令行 --fold ") + (settings.fold == Fold::kLater
                                                                      ? QStringLiteral("earlier）")
                                                                      : QStringLiteral("later）"))
                          : QStringLiteral("，可把时区改为 ") + other_zone;
  const QString when = ClockReading(m.wall);
  if (m.wall_kind == WallKind::kSkipped) {
    // Converts the instant back to what the clock really showed. If clocks jump from 2:00 to 3:00,
    // a wall time of 2:30 read with the offset before the jump is the moment they show 3:30.
    const std::optional<ZonedWall> shown = UtcToWall(settings.zone, i.utc);
    return QStringLiteral("钟表 ") + when + QStringLiteral(" 在 ") + zone +
           QStringLiteral(" 这天不存在（时钟从 ") + ClockReading(i.clock_before) +
           QStringLiteral(" 拨到 ") + ClockReading(i.clock_after) + QStringLiteral("）：按 ") +
           Offset(i.utc_offset) + QStringLiteral(" 读出") +
           (shown ? QStringLiteral("，即钟表的 ") + ClockReading(shown->wall) : QString()) +
           QStringLiteral("；要按 ") + Offset(i.other_offset) + QStringLiteral(" 读") + ask;
  }
  // The earlier fold is the first showing of a repeated time. utc_offset belongs to the reading
  // taken and other_offset to the one offered instead.
  const bool first = settings.fold == Fold::kEarlier;
  return QStringLiteral("钟表 ") + when + QStringLiteral(" 在 ") + zone +
         QStringLiteral(" 这天出现两次：取") +
         (first ? QStringLiteral("第一次（") : QStringLiteral("第二次（")) + Offset(i.utc_offset) +
         QStringLiteral("）；要") +
         (first ? QStringLiteral("第二次（") : QStringLiteral("第一次（")) +
         Offset(i.other_offset) + QStringLiteral("）") + ask;
}

// Drops the sign, since BoundaryNote words the direction itself. 240 gives "4 分钟", -70 gives "1 分
// 10 秒" and 45 gives "0 分 45 秒".
QString Span(int64_t seconds) {
  const int64_t s = seconds < 0 ? -seconds : seconds;
  QString text = QString::number(s / 60) + QStringLiteral(" 分");
  if (s % 60 != 0) {
    text += QStringLiteral(" ") + QString::number(s % 60) + QStringLiteral(" 秒");
  } else {
    text += QStringLiteral("钟");
  }
  return text;
}

// What the window shares between the request step, the chart handler and the dialog.
struct PlaceState {
  CastSettings settings;
  std::optional<CastMoments> moments;  // of the last request prepared
  QString error;                       // why the last request could not be prepared
  // Null until the dialog is first opened. Afterwards it points to the latest dialog, a child of
  // the window that is kept after closing until the next opening replaces it.
  PlaceDialog* dialog = nullptr;
  QAction* entry = nullptr;
};

// Brings the menu entry, the tooltip and the screen reader's description in line with the
// settings. It has to run after each change of state.settings and needs state.entry to be set.
void ShowInUse(MainWindow& window, const PlaceState& state) {
  const QString summary = PlaceSummary(state.settings);
  state.entry->setText(state.settings.IsDefault()
                           ? QStringLiteral("地点与时区…")
                           : QStringLiteral("地点与时区：") + summary + QStringLiteral("…"));
  const QString tip = QStringLiteral("更多功能；地点与时区：") + summary;
  window.menuButton()->setToolTip(tip);
  window.menuButton()->setAccessibleDescription(tip);
}

void OpenDialog(MainWindow& window, const std::shared_ptr<PlaceState>& state) {
  // Built on first use: the city list is read only when a city is searched for.
  delete state->dialog;
  // A new dialog starts from the settings in use, so entries cancelled in the previous one do not
  // come back.
  state->dialog = new PlaceDialog(state->settings, &window);
  state->dialog->setObjectName(QStringLiteral("地点与时区"));
  // accepted is emitted after the dialog has read its controls without error, so settings() holds
  // the new choice here.
  QObject::connect(state->dialog, &QDialog::accepted, &window, [&window, state] {
    state->settings = state->dialog->settings();
    // The new settings are already in use at this point, so a failed save costs their survival to
    // the next start, not their effect now. That warning takes precedence over the note on which
    // city was chosen.
    if (!SaveCastSettings(state->settings)) {
      window.ShowNote(QStringLiteral("地点与时区的设置无法保存：") + SettingsPath());
    } else if (!state->dialog->choiceNote().isEmpty()) {
      window.ShowNote(state->dialog->choiceNote());
    }
    ShowInUse(window, *state);
  });
  // show returns at once and the window stays usable; the result arrives through the accepted
  // handler above.
  state->dialog->show();
  state->dialog->raise();
  state->dialog->activateWindow();
}

// Holds the feature's state as a child of the window, for CastSettingsInUse to find.
class PlaceStateHolder : public QObject {
 public:
  PlaceStateHolder(std::shared_ptr<PlaceState> state, QObject* parent)
      : QObject(parent), state_(std::move(state)) {}
  const PlaceState& state() const { return *state_; }

 private:
  std::shared_ptr<PlaceState> state_;
};

}  // namespace

CastSettings LoadCastSettings(QString* error) {
  CastSettings out;
  const QString zone = Setting(kZoneKey).toString();
  const ZoneLookup z = ResolveZone(zone.toStdString());
  if (!z.zone) {
    if (error != nullptr) {
      *error = QStringLiteral("设置中的时区无法读出：") + zone + QStringLiteral("，用北京时间");
    }
    // Nothing has been assigned to out yet, so this is still the default.
    return out;
  }
  out.zone = *z.zone;
  const QString lon_text = Setting(kLongitudeKey).toString();
  // The longitude decides whether there is a place; a stored city name without one is ignored.
  if (!lon_text.isEmpty()) {
    const std::optional<double> lon = ParseLongitude(lon_text.toStdString());
    if (!lon) {
      if (error != nullptr) {
        *error =
            QStringLiteral("设置中的经度无法读出：") + lon_text + QStringLiteral("，用北京时间");
      }
      // Returns a fresh default rather than out, which already holds the stored zone: a bad
      // longitude discards the zone as well, as the message says.
      return {};
    }
    out.place = CastPlace{Setting(kCityKey).toString().toStdString(), *lon};
  }
  // Solar time without a place is dropped, matching the rule the dialog enforces on acceptance.
  out.solar_time = out.place && Setting(kSolarKey, false).toBool();
  return out;
}

// Without a place, empty strings overwrite the old city and longitude, so the next load does not
// bring them back. Six decimals keep more than the two the dialog shows: 104.0665 is stored as
// "104.066500". The chain stops at the first write that fails.
bool SaveCastSettings(const CastSettings& s) {
  return SetSetting(kZoneKey, QString::fromStdString(s.zone.name)) &&
         SetSetting(kCityKey, s.place ? QString::fromStdString(s.place->name) : QString()) &&
         SetSetting(kLongitudeKey,
                    s.place ? QString::number(s.place->longitude, 'f', 6) : QString()) &&
         SetSetting(kSolarKey, s.solar_time);
}

QString BoundaryNote(const std::vector<Boundary>& boundaries) {
  QStringList parts;
  for (const Boundary& b : boundaries) {
    // Built from pointer and length, so the text needs no terminating null.
    const QString other =
        QString::fromUtf8(b.other_text.data(), static_cast<qsizetype>(b.other_text.size()));
    // A positive distance is a change still to come, otherwise it has passed: 240 on the hour
    // pillar reads "时柱 4 分钟后变为" and the new pillar, -240 reads "时柱 4 分钟前刚变，此前为" and the old one.
    parts << (b.seconds_away > 0
                  ? PillarName(b.pillar) + QStringLiteral(" ") + Span(b.seconds_away) +
                        QStringLiteral("后变为 ") + other
                  : PillarName(b.pillar) + QStringLiteral(" ") + Span(b.seconds_away) +
                        QStringLiteral("前刚变，此前为 ") + other);
  }
  // Returning early keeps the fixed words below from framing an empty list; the chartMade handler
  // skips an empty note.
  if (parts.isEmpty()) {
    return {};
  }
  return QStringLiteral("临界：") + parts.join(QStringLiteral("；")) +
         QStringLiteral("。时间稍有出入，卦盘即不同");
}

CastSettings CastSettingsInUse(const MainWindow& window) {
  for (QObject* child : window.children()) {
    // PlaceStateHolder has no Q_OBJECT macro, so qobject_cast cannot identify it and dynamic_cast
    // is needed.
    if (const auto* holder = dynamic_cast<const PlaceStateHolder*>(child)) {
      return holder->state().settings;
    }
  }
  return {};
}

void InstallPlaceAndZone(MainWindow& window) {
  auto state = std::make_shared<PlaceState>();
  // The window owns the holder as its child. It shares the state rather than copying it, so
  // settings loaded below or chosen later are seen through it.
  new PlaceStateHolder(state, &window);
  QString load_error;
  state->settings = LoadCastSettings(&load_error);
  const auto open = [&window, state] { OpenDialog(window, state); };
  // The entry must be stored before ShowInUse runs, which sets its text.
  state->entry = window.menuButton()->addEntry(
      QStringLiteral("地点与时区…"), QKeySequence(QString::fromLatin1(kPlaceDialogKeys)), open);
  ShowInUse(window, *state);

  window.addRequestStep([state](ChartRequest& request) {
    const CastMomentsResult r = PrepareChartRequest(state->settings, request);
    // Both fields are overwritten for each request, so the chartMade handler does not describe the
    // outcome of an earlier one.
    state->moments = r.moments;
    state->error = r.error.empty() ? QString() : PlaceMessage(r.error);
  });
  QObject::connect(&window, &MainWindow::chartMade, &window, [&window, state] {
    if (!state->moments) {
      // On Beijing time a moment the place room cannot read is the plain chart: no note.
      if (!state->error.isEmpty() && !state->settings.IsDefault()) {
        window.ShowNote(QStringLiteral("地点与时区无法用于此时间（") + state->error +
                        QStringLiteral("），卦盘按北京时间排出"));
      }
      return;
    }
    QStringList notes;
    // The note on a skipped or repeated clock time comes first, then the one on nearby pillar
    // changes. They are joined so that a single ShowNote call carries both.
    for (const QString& note :
         {FoldNote(state->settings, *state->moments),
          BoundaryNote(FindBoundaries(state->moments->beijing, state->moments->local))}) {
      if (!note.isEmpty()) {
        notes << note;
      }
    }
    if (!notes.isEmpty()) {
      window.ShowNote(notes.join(QStringLiteral("。")));
    }
  });
  if (!load_error.isEmpty()) {
    // The zero timer holds the message back until the event loop runs, after this setup has
    // returned. With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, &window, [&window, load_error] { window.ShowNote(load_error); });
  }
}

}  // namespace orvane::ui
