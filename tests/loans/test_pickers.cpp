// The date and area pickers' rows and choices: month lengths, the day row
// that outlives a shorter month until confirm, and the area choice kept
// consistent with a reloaded list.
#include <gtest/gtest.h>

#include <algorithm>

#include "components/AreaPickerModel.h"
#include "components/DatePickerModel.h"

using lumo::JsonValue;

TEST(DatePicker, DaysPerMonthFollowTheGregorianLeapRule) {
  struct Case {
    int year, month, days;
  } cases[] = {
      {2016, 1, 31}, {2016, 4, 30}, {2016, 6, 30}, {2016, 9, 30}, {2016, 11, 30}, {2016, 12, 31},
      {2016, 2, 29}, {2017, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28},  {2024, 2, 29},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DatePickerModel::howManyDaysInThisMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DatePicker, OpeningChoosesTodayInTwoYears) {
  DatePickerModel m;
  m.date(QDate(2016, 3, 8));
  EXPECT_EQ(m.yearArray, (QStringList{"2016年", "2017年"}));
  EXPECT_EQ(m.monthArray.size(), 12);
  EXPECT_EQ(m.monthArray.first(), "1月");
  EXPECT_EQ(m.dayArray.size(), 31);
  EXPECT_EQ(m.row0, 0);
  EXPECT_EQ(m.row1, 2);
  EXPECT_EQ(m.row2, 7);
  EXPECT_EQ(m.chosenText(), "2016年-3月-8日");
  EXPECT_EQ(m.plainDateText(), "2016-3-8");  // no leading zeros in the order
  EXPECT_EQ(m.paddedDateText(), "2016-03-08");

  DatePickerModel plain(DatePickerModel::Format::plain());
  plain.date(QDate(2016, 3, 8));
  EXPECT_EQ(plain.title(0, 1), "2017");
  EXPECT_EQ(plain.title(2, 7), "8");
}

TEST(DatePicker, ADayRowBeyondAShorterMonthIsClampedOnlyOnConfirm) {
  struct Case {
    int yearRow;  // 0 = 2016 (leap), 1 = 2017
    int lastDay;
  } cases[] = {{0, 29}, {1, 28}};
  for (const auto& c : cases) {
    DatePickerModel m;
    m.date(QDate(2016, 3, 31));
    m.customerSelected(0, c.yearRow);
    m.customerSelected(1, 1);  // February
    EXPECT_EQ(m.dayArray.size(), c.lastDay);
    EXPECT_EQ(m.row2, 30) << "the 31st is kept until confirm";
    // What a summary or an order would show is the last day of February.
    EXPECT_EQ(m.chosenDay(), c.lastDay);
    m.confirm();
    EXPECT_EQ(m.row2, c.lastDay - 1);
    EXPECT_EQ(m.plainDateText(), QStringLiteral("%1-2-%2").arg(2016 + c.yearRow).arg(c.lastDay));
  }
  // A move back to a long month keeps the row where it was.
  DatePickerModel m;
  m.date(QDate(2017, 1, 30));
  m.customerSelected(1, 1);
  m.customerSelected(1, 2);
  EXPECT_EQ(m.chosenText(), "2017年-3月-30日");
  // Rows outside a column are not a choice.
  m.customerSelected(2, 31);
  EXPECT_EQ(m.row2, 29);
}

namespace {
// Three cities: one with six districts, one with two, one without districts.
JsonValue areas(int cities = 3) {
  auto districts = [](const QString& city, int n) {
    JsonValue::Elements e;
    for (int i = 0; i < n; ++i)
      e.push_back(JsonValue::object({{"district_id", JsonValue::string(city + QString::number(i))},
                                     {"district_name", JsonValue::string(city + "区" + QString::number(i))}}));
    return JsonValue::array(e);
  };
  JsonValue::Elements list;
  const struct {
    const char* id;
    const char* name;
    int n;
  } all[] = {{"110100", "北京市", 6}, {"310100", "上海市", 2}, {"441900", "东莞市", 0}};
  for (int i = 0; i < cities; ++i)
    list.push_back(JsonValue::object({{"city_id", JsonValue::string(all[i].id)},
                                      {"city_name", JsonValue::string(all[i].name)},
                                      {"districts", districts(all[i].id, all[i].n)}}));
  return JsonValue::array(list);
}
}  // namespace

TEST(AreaPicker, ChoosingACityTakesItsFirstDistrict) {
  AreaPickerModel m;
  m.setAreas(areas());
  EXPECT_EQ(m.rowCount(1), 6);  // the first city's districts
  m.customerSelected(0, 0);
  m.customerSelected(1, 5);
  m.customerSelected(0, 1);
  EXPECT_EQ(m.districrow, 0);
  EXPECT_EQ(m.rowCount(1), 2);
  EXPECT_EQ(m.cityId(), "310100");
  EXPECT_EQ(m.districtId(), "3101000");
  EXPECT_EQ(m.chosenText(), "上海市-310100区0");
  // Nothing moved: confirm takes the first city and its first district.
  AreaPickerModel fresh;
  fresh.setAreas(areas());
  EXPECT_FALSE(fresh.isChosen());
  EXPECT_TRUE(fresh.confirm());
  EXPECT_EQ(fresh.chosenText(), "北京市-110100区0");
}

TEST(AreaPicker, ACityWithoutDistrictsOrAnEmptyListChoosesNoArea) {
  AreaPickerModel m;
  m.setAreas(areas());
  m.customerSelected(0, 2);
  EXPECT_EQ(m.districrow, -1);
  EXPECT_TRUE(m.confirm());
  EXPECT_FALSE(m.isChosen());
  EXPECT_EQ(m.districtId(), "");
  EXPECT_EQ(m.chosenText(), "");

  AreaPickerModel empty;
  empty.setAreas(JsonValue::array({}));
  EXPECT_FALSE(empty.confirm());
  EXPECT_FALSE(empty.isChosen());
  EXPECT_EQ(empty.rowCount(0), 0);
  EXPECT_EQ(empty.rowCount(1), 0);
  empty.setAreas(JsonValue());  // no `items` at all
  EXPECT_FALSE(empty.confirm());
}

TEST(AreaPicker, AReloadKeepsTheChosenCitysDistrictsOrDropsAChoiceThatNoLongerFits) {
  struct Case {
    const char* name;
    int city, district;
    int citiesAfter;
    JsonValue after;
    bool chosen;
    int districtsShown;
  };
  // The second city shrinks to one district in this reload.
  JsonValue shrunk = areas();
  {
    JsonValue::Elements cities = shrunk.elements();
    JsonValue::Members second = cities[1].members();
    for (auto& m : second)
      if (m.first == "districts") m.second = JsonValue::array({m.second.at(0)});
    cities[1] = JsonValue::object(second);
    shrunk = JsonValue::array(cities);
  }
  // The same cities, the second one first.
  JsonValue rotated = areas();
  {
    JsonValue::Elements cities = rotated.elements();
    std::rotate(cities.begin(), cities.begin() + 1, cities.end());
    rotated = JsonValue::array(cities);
  }
  const Case cases[] = {
      {"same list", 1, 1, 3, areas(), true, 2},
      {"another order", 1, 1, 3, rotated, true, 2},
      {"city gone", 2, -1, 1, areas(1), false, 6},
      {"district gone", 1, 1, 3, shrunk, false, 1},
  };
  for (const auto& c : cases) {
    AreaPickerModel m;
    m.setAreas(areas());
    m.customerSelected(0, c.city);
    if (c.district >= 0) m.customerSelected(1, c.district);
    m.setAreas(c.after);
    EXPECT_EQ(m.isChosen(), c.chosen) << c.name;
    EXPECT_EQ(m.rowCount(1), c.districtsShown) << c.name;
    if (c.chosen) {
      EXPECT_EQ(m.chosenText(), "上海市-310100区1") << c.name;
    }
    if (c.chosen) {
      EXPECT_EQ(m.districtId(), "3101001") << c.name;
    }
  }
}
