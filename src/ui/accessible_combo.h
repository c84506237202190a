// Combo boxes that a screen reader names by what they are. Qt's own interface for a combo box
// on Linux gives its current text as its name; these give the accessible name as the name and
// the current text as the value.
#pragma once

#include <QComboBox>

namespace orvane::ui {

class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};

// Makes ComboBox and LunarDateBox use the interface above; call once the application exists.
void InstallAccessibleComboBoxes();

}  // namespace orvane::ui
