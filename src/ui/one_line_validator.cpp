#include "ui/one_line_validator.h"

#include <QLineEdit>
#include <limits>
#include <utility>

#include "text/one_line.h"

namespace orvane::ui {
namespace {

// The characters the rule can change, all below U+00A0 or U+2028/U+2029: a quick scan spares
// the conversion for the common text.
bool MayChange(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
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
