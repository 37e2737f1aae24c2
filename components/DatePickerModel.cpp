/*
 * Keeps a year, month and day picker's rows and choice. The choice is three row indexes, and row0
 * counts from the first listed year, so the chosen year is year + row0. date() fills the lists for
 * a given day and chooses it. customerSelected() moves a row, and a year or month move rebuilds
 * the day list. confirm() settles unchosen or out-of-range rows, and the text getters read the
 * choice with the day row held to the current day list.
 */
#include "components/DatePickerModel.h"

int DatePickerModel::howManyDaysInThisMonth(int y, int m) {
  switch (m) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: break;
  }
  // February reaches this test, as does any month outside 1 to 12: 2000 gives 29, 1900 gives 28
  // and 2016 gives 29.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return leap ? 29 : 28;
}

void DatePickerModel::date(const QDate& today) {
  yearArray.clear();
  monthArray.clear();
  dayArray.clear();
  year = today.year();
  month = today.month();
  day = today.day();
  mday = howManyDaysInThisMonth(year, month);
  for (int m = 1; m <= 12; ++m) monthArray << m_format.month.arg(m);
  for (int d = 1; d <= mday; ++d) dayArray << m_format.day.arg(d);
  // Only this year and the next are listed, so row0 0 is this year.
  yearArray << m_format.year.arg(year) << m_format.year.arg(year + 1);
  row0 = 0;
  row1 = month - 1;
  row2 = day - 1;
}

void DatePickerModel::updatedaArraywith_and(int y, int m) {
  mday = howManyDaysInThisMonth(y, m);
  dayArray.clear();
  for (int d = 1; d <= mday; ++d) dayArray << m_format.day.arg(d);
}

void DatePickerModel::customerSelected(int column, int row) {
  // Rows beyond the column's list are ignored, and so is any column other than 0 to 2, because its
  // row count is 0.
  if (row < 0 || row >= rowCount(column)) return;
  if (column == 2) {
    row2 = row;
    return;
  }
  if (column == 0) row0 = row;
  if (column == 1) row1 = row;
  // A year or month move rebuilds the day list but keeps row2. With year 2016, row0 1 and row1 1,
  // the list is built for February 2017 with 28 days, and a kept row2 of 30 is later shown as 27.
  updatedaArraywith_and(year + int(qMax<qint64>(0, row0)), int(qMax<qint64>(0, row1)) + 1);
}

void DatePickerModel::confirm() {
  if (row0 < 0) row0 = 0;
  if (row1 < 0) row1 = 0;
  if (row2 < 0) row2 = 0;
  // A day row past a shorter month becomes its last day: row 30 in a 28-day list becomes 27.
  if (row2 >= dayArray.size()) row2 = dayArray.size() - 1;
}

int DatePickerModel::shownDayRow() const {
  if (dayArray.isEmpty()) return 0;
  return int(qBound<qint64>(0, row2, dayArray.size() - 1));
}

int DatePickerModel::chosenYear() const { return row0 < 0 ? 0 : year + int(row0); }
int DatePickerModel::chosenMonth() const { return row1 < 0 ? 0 : int(row1) + 1; }
int DatePickerModel::chosenDay() const { return row2 < 0 ? 0 : shownDayRow() + 1; }

QString DatePickerModel::chosenText() const {
  if (!isChosen()) return QString();
  return QStringLiteral("%1-%2-%3")
      .arg(yearArray.value(int(row0)), monthArray.value(int(row1)), dayArray.value(shownDayRow()));
}

QString DatePickerModel::plainDateText() const {
  if (!isChosen()) return QString();
  return QStringLiteral("%1-%2-%3").arg(chosenYear()).arg(chosenMonth()).arg(chosenDay());
}

QString DatePickerModel::paddedDateText() const {
  if (!isChosen()) return QString();
  return QStringLiteral("%1-%2-%3")
      .arg(chosenYear())
      .arg(chosenMonth(), 2, 10, QLatin1Char('0'))
      .arg(chosenDay(), 2, 10, QLatin1Char('0'));
}

int DatePickerModel::rowCount(int column) const {
  switch (column) {
    case 0: return int(yearArray.size());
    case 1: return int(monthArray.size());
    case 2: return int(dayArray.size());
    default: return 0;
  }
}

QString DatePickerModel::title(int column, int row) const {
  switch (column) {
    case 0: return yearArray.value(row);
    case 1: return monthArray.value(row);
    case 2: return dayArray.value(row);
    default: return QString();
  }
}
