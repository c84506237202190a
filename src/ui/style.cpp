/*
 * Narrows the arrow of combo boxes and gives the freed width to their text, over a base style
 * chosen at construction; all other sub-controls pass through to that base.
 */
#include "ui/style.h"

#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace orvane::ui {
namespace {

constexpr int kComboArrowWidth = 13;
constexpr int kComboFrame = 2;

}  // namespace

WindowStyle::WindowStyle(const QString& base)
    : QProxyStyle(QStyleFactory::keys().contains(base, Qt::CaseInsensitive)
                      ? QStyleFactory::create(base)
                      : QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect WindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl sub, const QWidget* widget) const {
  if (control == CC_ComboBox && option != nullptr &&
      (sub == SC_ComboBoxArrow || sub == SC_ComboBoxEditField)) {
    const QRect r = option->rect;
    QRect out;
    if (sub == SC_ComboBoxArrow) {
      // QRect::right() is left + width - 1, hence the + 1: in a box 105 wide at x = 0 the arrow
      // takes x = 92 to 104.
      out = QRect(r.right() - kComboArrowWidth + 1, r.top(), kComboArrowWidth, r.height());
    } else {
      // For the same box the text gets x = 2 to 89, 88 pixels, clear of the frame and the arrow.
      out = QRect(r.left() + kComboFrame, r.top() + kComboFrame,
                  r.width() - kComboArrowWidth - 2 * kComboFrame, r.height() - 2 * kComboFrame);
    }
    // Both rectangles are worked out left to right; this mirrors them within r for right-to-left
    // layouts.
    return visualRect(option->direction, r, out);
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

}  // namespace orvane::ui
