// The contrast of a control's text as drawn, measured on its pixels independently of the
// window's own colour arithmetic.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

namespace orvane::testing {

inline double Luminance(QColor c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The WCAG ratio.
inline double Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel farthest from the commonest one (the background) against it, within `area` of the
// control's pixels.
inline double DrawnContrast(QWidget* w, const QRect& area) {
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      ++counts[image.pixel(x, y)];
    }
  }
  if (counts.empty()) {
    return 0;
  }
  const QColor background(std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                            return a.second < b.second;
                          })->first);
  double best = 1;
  for (const auto& [rgb, n] : counts) {
    best = std::max(best, Contrast(QColor(rgb), background));
  }
  return best;
}

// The same inside the control's frame and left of a drop-down arrow, where its text stands.
inline double DrawnContrast(QWidget* w) {
  return DrawnContrast(w, QRect(QPoint(3, 3), QPoint(w->width() - 17, w->height() - 4)));
}

}  // namespace orvane::testing
