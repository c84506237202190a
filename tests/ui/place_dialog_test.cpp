#include "ui/place_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

namespace orvane::ui {
namespace {

// Takes the first child of type W, at whatever depth, whose accessible name matches, and gives
// null when there is none. Many callers use the result unchecked, so a name has to match exactly.
template <typename W>
W* Named(const QDialog& d, const char* accessible_name) {
  for (W* w : d.findChildren<W*>()) {
    if (w->accessibleName() == QString::fromUtf8(accessible_name)) {
      return w;
    }
  }
  return nullptr;
}

TEST(PlaceDialog, ATypedCityOffersCandidatesAndChoosingOneFillsLongitudeAndZone) {
  PlaceDialog d({});
  auto* city = Named<QLineEdit>(d, "城市");
  ASSERT_NE(city, nullptr);
  // Key events rather than setText(), because a line edit emits textEdited only for what the user
  // types.
  QTest::keyClicks(city, QStringLiteral("Chengdu"));
  const QStringList candidates = d.candidateTexts();
  ASSERT_FALSE(candidates.isEmpty());
  EXPECT_EQ(candidates[0], QStringLiteral("成都 · 四川省 · 中国 (Chengdu)"));
  d.chooseCandidate(0);
  EXPECT_EQ(city->text(), QStringLiteral("成都"));
  EXPECT_EQ(Named<QLineEdit>(d, "经度")->text(), QStringLiteral("104.07"));
  EXPECT_EQ(Named<QComboBox>(d, "时区")->currentText(), QStringLiteral("Asia/Shanghai"));
  d.findChild<QCheckBox*>()->setChecked(true);
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const CastSettings s = d.settings();
  EXPECT_EQ(s.zone.name, "Asia/Shanghai");
  ASSERT_TRUE(s.place);
  EXPECT_EQ(s.place->name, "成都");
  // The field shows two decimals; 0.005 is the most that rounding to them can shift the value.
  EXPECT_NEAR(s.place->longitude, 104.07, 0.005);
  EXPECT_TRUE(s.solar_time);
  EXPECT_EQ(PlaceSummary(s), QStringLiteral("Asia/Shanghai · 成都 · 真太阳时"));
}

// The box shows two decimals; the place keeps the city's own longitude, as the command line's
// --place does (0.01° moves the solar time by 2.4 s, across a minute at times), also when the
// dialog is opened again and accepted unchanged. A longitude typed over it is taken as typed.
TEST(PlaceDialog, TheCitysLongitudeIsKeptWholeUnlessRetyped) {
  const double exact = FindCities("成都").at(0).longitude;
  // The test can tell the two apart only if the city's longitude has more than two decimals, so
  // this is checked first.
  ASSERT_NE(QString::number(exact, 'f', 2).toDouble(), exact);
  PlaceDialog d({});
  QTest::keyClicks(Named<QLineEdit>(d, "城市"), QStringLiteral("Chengdu"));
  d.chooseCandidate(0);
  d.accept();
  ASSERT_TRUE(d.settings().place);
  EXPECT_DOUBLE_EQ(d.settings().place->longitude, exact);
  PlaceDialog again(d.settings());
  again.accept();
  ASSERT_TRUE(again.settings().place);
  EXPECT_DOUBLE_EQ(again.settings().place->longitude, exact);
  PlaceDialog retyped(d.settings());
  auto* longitude = Named<QLineEdit>(retyped, "经度");
  // Selected first so that the keys replace the text already there instead of adding to it.
  longitude->selectAll();
  QTest::keyClicks(longitude, QStringLiteral("104.07"));
  retyped.accept();
  EXPECT_DOUBLE_EQ(retyped.settings().place->longitude, 104.07);
}

// What a screen reader says: the zone box by its name with the zone as its value (Qt's own
// interface gives the value as the name), and an error's reason with the error line.
TEST(PlaceDialog, AScreenReaderHearsTheZoneByNameAndAnErrorsReason) {
  PlaceDialog d({});
  d.show();
  auto* zone = Named<QComboBox>(d, "时区");
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(zone);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("时区"));
  EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("北京时间 (UTC+8)"));
  // The editable box holds a line edit that is an accessible object of its own, so it needs the
  // name as well.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(zone->lineEdit())->text(QAccessible::Name),
            QStringLiteral("时区"));
  zone->setEditText(QStringLiteral("Mars/Base"));
  d.accept();
  QAccessibleInterface* error = QAccessible::queryAccessibleInterface(Named<QLabel>(d, "错误"));
  EXPECT_EQ(error->text(QAccessible::Description), QStringLiteral("未知的时区：Mars/Base"));
}

TEST(PlaceDialog, BadInputKeepsTheDialogOpenWithAVisibleReason) {
  PlaceDialog d({});
  d.show();
  auto* zone = Named<QComboBox>(d, "时区");
  zone->setEditText(QStringLiteral("Mars/Base"));
  d.accept();
  EXPECT_TRUE(d.isVisible());
  auto* error = Named<QLabel>(d, "错误");
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), QStringLiteral("未知的时区：Mars/Base"));
  // Back to a valid zone, Beijing time as the summary below shows, so that the next refusal comes
  // from the missing place alone.
  zone->setCurrentIndex(0);
  d.findChild<QCheckBox*>()->setChecked(true);  // solar time without a place
  d.accept();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(error->text(), QStringLiteral("真太阳时需要城市或经度"));
  // Beyond 180 degrees, so refused; 74W below is read as -74, west being negative.
  Named<QLineEdit>(d, "经度")->setText(QStringLiteral("200"));
  d.accept();
  EXPECT_TRUE(d.isVisible());
  Named<QLineEdit>(d, "经度")->setText(QStringLiteral("74W"));
  d.accept();
  EXPECT_FALSE(d.isVisible());
  ASSERT_TRUE(d.settings().place);
  EXPECT_EQ(d.settings().place->name, "");  // a typed longitude names no city
  EXPECT_DOUBLE_EQ(d.settings().place->longitude, -74.0);
  EXPECT_TRUE(d.settings().zone.IsBeijingStandard());
  EXPECT_EQ(PlaceSummary(d.settings()), QStringLiteral("北京时间 · -74.00° · 真太阳时"));
}

// A city name typed over a chosen one and not picked from the list is taken as --place takes
// it, zone and longitude with it, or the dialog stays open and says why: it is never dropped.
TEST(PlaceDialog, ATypedCityNotPickedIsTakenOrRefusedNeverDropped) {
  PlaceDialog d({});
  d.show();
  auto* city = Named<QLineEdit>(d, "城市");
  QTest::keyClicks(city, QStringLiteral("Chengdu"));
  d.chooseCandidate(0);
  ASSERT_EQ(city->text(), QStringLiteral("成都"));
  d.findChild<QCheckBox*>()->setChecked(true);
  city->selectAll();
  QTest::keyClicks(city, QStringLiteral("London"));
  // Return closes the list, Return again the dialog, as a user presses them.
  for (int i = 0; i < 2 && d.isVisible(); ++i) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : city, Qt::Key_Return);
  }
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_TRUE(d.settings().place);
  EXPECT_EQ(d.settings().place->name, "伦敦");
  EXPECT_NEAR(d.settings().place->longitude, -0.1257, 0.001);
  EXPECT_EQ(d.settings().zone.name, "Europe/London");
  EXPECT_TRUE(d.settings().solar_time);
  EXPECT_EQ(d.choiceNote(), QStringLiteral("London = London, England (also: London, Ontario …; use "
                                           "'London, CA')"));

  struct Case {
    const char* typed;
    const char* error;
  };
  const Case refused[] = {
      {"Atlantisxyz", "找不到城市“Atlantisxyz”"},
      {"Londn", "找不到城市“Londn”；是否要找：伦敦, 英格兰；伦敦, 安大略"},
      {"Springfield", "有多个城市叫“Springfield”：斯普林菲尔德, 密苏里州；"},
  };
  for (const Case& c : refused) {
    PlaceDialog r({});
    r.show();
    QTest::keyClicks(Named<QLineEdit>(r, "城市"), QString::fromUtf8(c.typed));
    r.accept();
    EXPECT_TRUE(r.isVisible()) << c.typed;
    auto* error = Named<QLabel>(r, "错误");
    EXPECT_TRUE(error->isVisible()) << c.typed;
    EXPECT_TRUE(error->text().startsWith(QString::fromUtf8(c.error)))
        << error->text().toStdString();
    EXPECT_TRUE(r.settings().IsDefault());
  }
}

TEST(PlaceDialog, ThisComputersZoneInOneClickAndTheCurrentSettingsShown) {
  const char* saved = std::getenv("TZ");
  // Copied, since setenv() may invalidate the pointer getenv() gave.
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "America/New_York", 1);
  PlaceDialog d({});
  Named<QPushButton>(d, "本机时区")->click();
  EXPECT_EQ(Named<QComboBox>(d, "时区")->currentText(), QStringLiteral("America/New_York"));
  // An unset TZ and an empty one mean different things, so an unset one is removed again rather
  // than set to empty.
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  const CastSettings current{*ResolveZone("Europe/London").zone, CastPlace{"伦敦", -0.13}, true};
  PlaceDialog shown(current);
  EXPECT_EQ(Named<QComboBox>(shown, "时区")->currentText(), QStringLiteral("Europe/London"));
  EXPECT_EQ(Named<QLineEdit>(shown, "城市")->text(), QStringLiteral("伦敦"));
  shown.accept();
  EXPECT_EQ(shown.settings().place->name, "伦敦");
  EXPECT_EQ(PlaceSummary(CastSettings{}), QStringLiteral("北京时间"));
}

}  // namespace
}  // namespace orvane::ui
