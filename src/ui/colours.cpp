#include "ui/colours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace orvane::ui {
namespace {

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& wanted, const QColor& background, double ratio) {
  ratio = std::clamp(ratio, 1.0, 21.0);
  const QColor opaque(wanted.red(), wanted.green(), wanted.blue());
  if (ContrastRatio(opaque, background) >= ratio) {
    return opaque;
  }
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  const QColor target =
      ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
  constexpr int kSteps = 64;
  for (int i = 1; i <= kSteps; ++i) {
    const QColor c = Mix(opaque, target, static_cast<double>(i) / kSteps);
    // A little above the ratio, so that rounding in the drawn pixels cannot take it under.
    if (ContrastRatio(c, background) >= ratio + 0.1) {
      return c;
    }
  }
  return target;
}

QColor Faded(const QColor& text, const QColor& background, double weight) {
  const double ratio = std::min(kFadedContrast, ContrastRatio(text, background));
  return Readable(Mix(text, background, std::clamp(weight, 0.0, 1.0)), background, ratio);
}

void MakeDisabledTextReadable(QPalette& palette) {
  struct Role {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    double fade;  // a button's caption is drawn thinner still on its gradient: not faded
  };
  for (const Role r : {Role{QPalette::WindowText, QPalette::Window, 0.1},
                       Role{QPalette::Text, QPalette::Base, 0.1},
                       Role{QPalette::ButtonText, QPalette::Button, 0.0}}) {
    const QColor active = palette.color(QPalette::Active, r.text);
    QColor faded = Faded(active, palette.color(QPalette::Disabled, r.background), r.fade);
    // Disabled line boxes draw their text on Button: it must read there too, at least as
    // well as kFadedContrast even where the scheme's own enabled text reads less well.
    faded = Readable(faded, palette.color(QPalette::Disabled, QPalette::Button), kFadedContrast);
    palette.setColor(QPalette::Disabled, r.text, faded);
  }
}

QPalette ReadablePalette(const QPalette& scheme) {
  constexpr double kHintFade = 0.5;  // a hint, between a field's text and its background
  QPalette palette = scheme;
  MakeDisabledTextReadable(palette);
  const QColor hint = Faded(palette.color(QPalette::Active, QPalette::Text),
                            palette.color(QPalette::Active, QPalette::Base), kHintFade);
  palette.setColor(QPalette::Active, QPalette::PlaceholderText, hint);
  palette.setColor(QPalette::Inactive, QPalette::PlaceholderText, hint);
  return palette;
}

CalendarColours CalendarColoursOn(const QColor& base) {
  constexpr double kMarkContrast = 3.0;
  // The popup's small type draws lighter than its colour: the texts aim at kFadedContrast.
  return {Readable(QColor(96, 96, 96), base, kFadedContrast),
          Readable(QColor(192, 0, 0), base, kFadedContrast),
          Readable(QColor(192, 96, 0), base, kFadedContrast),
          Readable(QColor(0, 96, 192), base, kMarkContrast)};
}

QColor PaperColour() { return {255, 255, 255}; }
QColor InkColour() { return {0, 0, 0}; }

}  // namespace orvane::ui
