// Keeps the window's one-line boxes on one line: whatever enters them (typing, an input
// method, a paste, a drop, code) passes the core's one-line rule, so a pasted line break turns
// into a space instead of a new header line.
#pragma once

#include <QValidator>

class QLineEdit;

namespace orvane::ui {

class OneLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Rewrites the text by the rule and keeps the cursor after the same character.
  State validate(QString& input, int& pos) const override;
};

// Puts the rule on `box` and lifts Qt's 32,767-character limit: the box keeps what the user
// types or pastes, however long.
void MakeOneLine(QLineEdit* box);

}  // namespace orvane::ui
