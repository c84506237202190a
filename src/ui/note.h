// A transient note: one or two lines shown over the lower edge of a widget (the window uses
// its output box, as it has no status bar) for a few seconds, for what the user should know
// but need not answer: a picture that could not be made, a paste refused, a date the lunar
// table does not cover. A screen reader hears it as an alert. A click dismisses it.
#pragma once

#include <QLabel>
#include <QString>

class QTimer;

namespace orvane::ui {

inline constexpr int kNoteMs = 6000;

class Note : public QLabel {
  Q_OBJECT

 public:
  // Belongs to `area` (not null) and covers the full width of its lower edge while shown.
  explicit Note(QWidget* area);

  // Shows `text` for `ms` milliseconds (at least one), replacing any note still showing.
  void showText(const QString& text, int ms = kNoteMs);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QTimer* timer_;
};

// The note of `area`, made on first use: ShowNote(box, "…") from anywhere the box is known.
// `area` must not be null.
Note* NoteOf(QWidget* area);
void ShowNote(QWidget* area, const QString& text, int ms = kNoteMs);

}  // namespace orvane::ui
