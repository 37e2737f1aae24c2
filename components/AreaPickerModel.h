#pragma once
// The rows and the choice of the two-column area picker (city, district) over
// the `items` of a `BusinessArea` answer: [{city_id, city_name, districts:
// [{district_id, district_name}]}].
//
//   - choosing a city makes its districts the district list and its first
//     district the chosen one; choosing a district sets the district;
//   - confirming counts an unchosen row as 0; with no cities it chooses
//     nothing;
//   - a city without districts counts as "area not chosen";
//   - a new list keeps the choice by its ids (`city_id`, `district_id`),
//     wherever they now stand, with the chosen city's own districts; a city
//     or district the new list lacks goes back to unchosen (-1). No list is
//     read past its end.
#include "platform/foundation/Json.h"

class AreaPickerModel {
 public:
  // A new answer's `items`.
  void setAreas(const lumo::JsonValue& items);
  // The customer settled a row of a column (0 city, 1 district).
  void customerSelected(int column, int row);
  // `citysure:`; answers whether anything could be chosen.
  bool confirm();

  // A city and one of its districts are chosen.
  bool isChosen() const;
  QString cityName() const;
  QString districtName() const;
  QString cityId() const;
  QString districtId() const;
  // "%@-%@" of the chosen city and district; empty when no area is chosen
  // (also for a city without districts).
  QString chosenText() const;

  int rowCount(int column) const;
  QString title(int column, int row) const;
  // The rows the picker shows for the choice (0 when unchosen).
  int shownRow(int column) const;

  lumo::JsonValue areaArray;     // the cities
  lumo::JsonValue districArray;  // the districts shown in column 1
  qint64 cityrow = -1, districrow = -1;
};
