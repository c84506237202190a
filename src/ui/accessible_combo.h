// Combo boxes that a screen reader names by what they are. Qt's own interface for a combo box
// on Linux gives its current text as its name; these give the accessible name as the name and
// the current text as the value.
#pragma once

#include <QComboBox>
#include <QRadioButton>

namespace orvane::ui {

class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};

// A radio button whose screen-reader action (Press or Toggle) clicks it, as a user's click does,
// so that the window's click handlers run: Qt's own Toggle only checks it.
class RadioButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;
};

// Makes ComboBox, LunarDateBox, RadioButton and the window use the interfaces above; call
// once the application exists.
void InstallAccessibleComboBoxes();

}  // namespace orvane::ui
