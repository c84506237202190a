// The window's own colours, fitted to whatever colour scheme the desktop gives (the default,
// a dark GTK theme, a qt6ct palette): each keeps its hue but moves toward black or white until
// it reads at kMinContrast against the background it is drawn on.
#pragma once

#include <QColor>

class QPalette;

namespace orvane::ui {

inline constexpr double kMinContrast = 4.5;
// The thin strokes of the 12-pixel interface font draw lighter than their colour: text faded
// toward its background aims at this in colour so that its drawn pixels stay above 4.5:1
// (measured: 9:1 in colour draws at 5:1 and more).
inline constexpr double kFadedContrast = 9.0;

// The WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted`, or the nearest mix of it with black or white (whichever reads better on
// `background`) that reaches `ratio` (1..21) against `background`.
QColor Readable(const QColor& wanted, const QColor& background, double ratio = kMinContrast);

// A colour between `text` and `background` (weight 0..1 toward the background) that still
// reads against it at kFadedContrast (or the text's own contrast, when lower): the grey of a
// hint or a disabled control.
QColor Faded(const QColor& text, const QColor& background, double weight);

// Disabled text that still reads: `palette`'s disabled WindowText, Text and ButtonText faded
// from their active colours over the backgrounds they are drawn on.
void MakeDisabledTextReadable(QPalette& palette);

// `scheme` whole, with disabled text and the hints of empty fields that still read: the
// palette of a dialog, which follows the scheme as the windows do.
QPalette ReadablePalette(const QPalette& scheme);

// The lunar calendar popup's own colours over a cell's `base`: the lunar day's grey, weekend
// days' red, the orange of a solar term or a month's first day (each text, kFadedContrast), and
// the frame around today (a mark, 3:1).
struct CalendarColours {
  QColor lunar, weekend, marked, today;
};
CalendarColours CalendarColoursOn(const QColor& base);

// A picture or page of the chart handed on: dark ink on a light ground whatever the scheme, as
// on paper (21:1).
QColor PaperColour();
QColor InkColour();

}  // namespace orvane::ui
