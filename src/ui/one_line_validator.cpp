#include "ui/one_line_validator.h"

#include <QLineEdit>
#include <limits>
#include <utility>

#include "text/control.h"
#include "text/one_line.h"

namespace orvane::ui {
namespace {

// A quick scan by the same rule spares the conversion for the common text. Every character the
// rule changes lies in the Basic Multilingual Plane, so UTF-16 units can be asked one by one.
bool MayChange(const QString& text) {
  for (const QChar c : text) {
    if (ControlKindOf(c.unicode()) != ControlKind::kNone) {
      return true;
    }
  }
  return false;
}

QString Cleaned(const QString& text) {
  const std::string cleaned = OneLineText(text.toStdString());
  return QString::fromUtf8(cleaned.data(), static_cast<qsizetype>(cleaned.size()));
}

}  // namespace

OneLineValidator::OneLineValidator(QObject* parent, qsizetype limit,
                                   std::function<void(qsizetype)> refused)
    : QValidator(parent), limit_(limit), refused_(std::move(refused)) {}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const {
  if (input.size() > limit_) {
    if (refused_) {
      refused_(input.size());
    }
    return Invalid;
  }
  if (MayChange(input)) {
    const QString before = pos >= 0 ? Cleaned(input.left(pos)) : QString();
    input = Cleaned(input);
    pos = static_cast<int>(before.size());
  }
  return Acceptable;
}

void MakeOneLine(QLineEdit* box, qsizetype limit, std::function<void(qsizetype)> refused) {
  box->setValidator(new OneLineValidator(box, limit, std::move(refused)));
  box->setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace orvane::ui
