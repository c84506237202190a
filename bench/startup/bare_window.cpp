// The yardstick for the window's start-up: a plain Qt window with as many controls of the same
// kinds and captions as Orvane's, with no style, fonts, state or handlers of its own.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

namespace {

// The new widget belongs to `parent`, which deletes it, so callers may drop the returned pointer.
// The geometry is in the parent's coordinates and no layout ever changes it.
template <typename T>
T* Place(QWidget* parent, int x, int y, int w, int h) {
  auto* widget = new T(parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Declared after `app`, so it is destroyed first: a QWidget must not outlive the QApplication.
  QWidget window;
  // With no layout to move the controls, the size is fixed to suit their absolute positions.
  window.setFixedSize(564, 344);

  struct Caption {
    int x, y, w, h;
    const char* text;
  };
  // The first element names its type so that the list's type can be deduced; the bare braces after
  // it then convert to Caption.
  for (const Caption& c : {Caption{167, 3, 273, 24, "【六爻】Orvane V2.1"},
                           {7, 30, 49, 20, "出生年："},
                           {112, 30, 32, 20, "性别："},
                           {198, 30, 40, 20, "占事："},
                           {23, 55, 104, 24, "起卦时间（公历）："},
                           {200, 104, 56, 16, "农历时间："},
                           {8, 101, 32, 24, "摇卦："},
                           {8, 267, 80, 16, "时卦："},
                           {300, 54, 16, 24, "时"},
                           {353, 55, 16, 24, "分"},
                           {23, 74, 64, 32, "起卦方式："},
                           {352, 73, 184, 24, "a credit line"}}) {
    Place<QLabel>(&window, c.x, c.y, c.w, c.h)->setText(QString::fromUtf8(c.text));
  }

  auto* birth_year = Place<QComboBox>(&window, 55, 31, 49, 20);
  birth_year->setEditable(true);
  // Both ends are included, which gives 109 items.
  for (int y = 1930; y <= 2038; ++y) {
    birth_year->addItem(QString::number(y));
  }
  auto* gender = Place<QComboBox>(&window, 148, 31, 38, 20);
  gender->setEditable(true);
  gender->addItems({QString::fromUtf8("男"), QString::fromUtf8("女")});
  const QStringList line_items = {QString::fromUtf8("少阳 ───"), QString::fromUtf8("少阴 ─　─"),
                                  QString::fromUtf8("老阳 ─── ○"),
                                  QString::fromUtf8("老阴 ─　─ Ｘ")};
  // The first six boxes step down by 18 pixels, from y = 153 to 243; the seventh stands apart at
  // 285.
  for (int i = 0; i < 7; ++i) {
    Place<QComboBox>(&window, 7, i < 6 ? 153 + 18 * i : 285, 105, 20)->addItems(line_items);
  }

  Place<QLineEdit>(&window, 240, 31, 272, 18);
  Place<QLineEdit>(&window, 264, 56, 16, 20)->setText("23");
  Place<QLineEdit>(&window, 315, 56, 17, 20)->setText("59");
  // Each x is the right edge of a field above (264 + 16 and 315 + 17), and two buttons of height
  // 10 stack to that field's height of 20.
  for (const int x : {280, 332}) {
    Place<QToolButton>(&window, x, 56, 16, 10);
    Place<QToolButton>(&window, x, 66, 16, 10);
  }
  Place<QDateEdit>(&window, 136, 56, 112, 20)->setCalendarPopup(true);
  Place<QDateEdit>(&window, 266, 99, 214, 24)->setCalendarPopup(true);
  Place<QRadioButton>(&window, 132, 76, 75, 24)->setText(QString::fromUtf8("手动摇卦"));
  Place<QRadioButton>(&window, 206, 79, 73, 16)->setText(QString::fromUtf8("手工指定"));
  struct Button {
    int x, y;
    const char* text;
  };
  for (const Button& b : {Button{42, 101, "开始摇卦"},
                          {120, 101, "确定"},
                          {8, 128, "上移"},
                          {41, 128, "停用"},
                          {74, 128, "下移"}}) {
    // The three buttons at y = 128 are 34 wide; the one at x = 42 is in the row above, so it gets
    // 65.
    Place<QPushButton>(&window, b.x, b.y, b.x < 100 && b.y == 128 ? 34 : 65, 24)
        ->setText(QString::fromUtf8(b.text));
  }
  Place<QPlainTextEdit>(&window, 120, 129, 432, 199)->setReadOnly(true);

  // Shown last, so that the children appear with it; a child added to a visible parent stays
  // hidden until it is shown itself.
  window.show();
  return QApplication::exec();
}
