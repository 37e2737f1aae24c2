/*
 * Keeps the city list, the districts of the current city, and one chosen row per column, where -1
 * means unchosen. setAreas swaps in a new list and looks the old choice up again by its ids.
 * customerSelected moves the choice. confirm fills unchosen rows with 0 before the name and id
 * getters read them. Each getter reads its row only when the row is not -1.
 */
#include "components/AreaPickerModel.h"

using lumo::JsonValue;

namespace {
// The row of the record whose `key` is `id`; -1 for an empty id or none.
qint64 rowOf(const JsonValue& list, const char* key, const QString& id) {
  if (id.isEmpty()) return -1;
  for (int i = 0; i < list.size(); ++i)
    if (list.at(i)[key].toText() == id) return i;
  return -1;
}
}  // namespace

void AreaPickerModel::setAreas(const JsonValue& items) {
  // The choice by its ids: the new list may hold it on other rows.
  const QString city = cityrow >= 0 && cityrow < areaArray.size() ? cityId() : QString();
  const QString district = districrow >= 0 && districrow < districArray.size() ? districtId() : QString();
  // An answer that is not an array counts as no cities.
  areaArray = items.isArray() ? items : JsonValue::array({});
  cityrow = rowOf(areaArray, "city_id", city);
  // For example, a chosen city id now found on row 3 makes cityrow 3 and shows that city's
  // districts; with no chosen city the first city's districts are shown.
  districArray = areaArray.at(cityrow >= 0 ? int(cityrow) : 0)["districts"];
  // When the city is not in the new list, its district goes back to unchosen as well.
  districrow = cityrow >= 0 ? rowOf(districArray, "district_id", district) : -1;
}

void AreaPickerModel::customerSelected(int column, int row) {
  // Rows outside the column leave the choice as it was.
  if (row < 0 || row >= rowCount(column)) return;
  if (column == 1) {
    districrow = row;
    return;
  }
  cityrow = row;
  districArray = areaArray.at(row)["districts"];
  // A city without districts leaves the district unchosen.
  districrow = districArray.size() > 0 ? 0 : -1;
}

bool AreaPickerModel::confirm() {
  // With no cities nothing can be chosen, so the rows stay as they are.
  if (areaArray.size() == 0) return false;
  if (cityrow < 0) {
    cityrow = 0;
    districArray = areaArray.at(0)["districts"];
  }
  if (districrow < 0 && districArray.size() > 0) districrow = 0;
  return true;
}

bool AreaPickerModel::isChosen() const {
  // The bounds checks make a city without districts, or rows left over from an older list, count
  // as not chosen.
  return cityrow >= 0 && cityrow < areaArray.size() && districrow >= 0 && districrow < districArray.size();
}

QString AreaPickerModel::cityName() const {
  return cityrow >= 0 ? areaArray.at(int(cityrow))["city_name"].toText() : QString();
}
QString AreaPickerModel::cityId() const {
  return cityrow >= 0 ? areaArray.at(int(cityrow))["city_id"].toText() : QString();
}
QString AreaPickerModel::districtName() const {
  return districrow >= 0 ? districArray.at(int(districrow))["district_name"].toText() : QString();
}
QString AreaPickerModel::districtId() const {
  return districrow >= 0 ? districArray.at(int(districrow))["district_id"].toText() : QString();
}

QString AreaPickerModel::chosenText() const {
  return isChosen() ? QStringLiteral("%1-%2").arg(cityName(), districtName()) : QString();
}

int AreaPickerModel::rowCount(int column) const {
  return column == 0 ? areaArray.size() : column == 1 ? districArray.size() : 0;
}

QString AreaPickerModel::title(int column, int row) const {
  if (column == 0) return areaArray.at(row)["city_name"].toText();
  if (column == 1) return districArray.at(row)["district_name"].toText();
  return QString();
}

int AreaPickerModel::shownRow(int column) const {
  const qint64 r = column == 0 ? cityrow : districrow;
  // An unchosen column shows its first row.
  return r < 0 ? 0 : int(r);
}
