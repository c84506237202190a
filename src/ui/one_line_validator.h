// Keeps the window's one-line boxes on one line: whatever enters them (typing, an input
// method, a paste, a drop, code) passes the core's one-line rule, so a pasted line break turns
// into a space instead of a new header line.
#pragma once

#include <QValidator>
#include <functional>
#include <limits>

class QLineEdit;

namespace orvane::ui {

class OneLineValidator : public QValidator {
 public:
  // Text longer than `limit` (>= 0) UTF-16 units is refused whole; `refused`, when set, hears
  // the refused length.
  explicit OneLineValidator(QObject* parent, qsizetype limit = std::numeric_limits<int>::max(),
                            std::function<void(qsizetype)> refused = {});

  // Rewrites the text by the rule and keeps the cursor after the same character.
  State validate(QString& input, int& pos) const override;

 private:
  qsizetype limit_;
  std::function<void(qsizetype)> refused_;
};

// Puts the rule on `box` and lifts Qt's 32,767-character limit. With a `limit`, an edit or
// paste that would make the text longer is refused whole (never cut) and `refused` told.
void MakeOneLine(QLineEdit* box, qsizetype limit = std::numeric_limits<int>::max(),
                 std::function<void(qsizetype)> refused = {});

}  // namespace orvane::ui
