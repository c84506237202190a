// Fusion, pinned so that frames and metrics are the same on every desktop, with a narrower
// drop-down arrow so that the longest line item fits the window's 105-pixel line boxes; and
// the window's type, one family and size for the controls and the chart box, so that the
// chart's columns line up as the GBK widths count them.
#pragma once

#include <QProxyStyle>

namespace orvane::ui {

inline constexpr const char* kUiFontFamily = "AR PL UMing CN";
inline constexpr int kUiFontPixels = 12;

class WindowStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Over the style named `base` when there is one, else over Fusion.
  explicit WindowStyle(const QString& base = {});

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
};

}  // namespace orvane::ui
