#pragma once
// The rows and the choice of the three-column date picker (year, month, day),
// as the store booking and the withholding booking use it: two years (this
// year and next), twelve months, and as many days as the chosen month has in
// the chosen year. Opening builds the lists for today and chooses today.
//
// Rules that hold for every host:
//   - only the customer's moves change the choice (customerSelected); a year or
//     month move rebuilds the day list for the chosen month and year and keeps
//     the day row, even beyond a shorter list;
//   - confirming counts an unchosen (-1) row as 0 and takes the last day when
//     the day row lies beyond the day list;
//   - past days are offered; whether a date is acceptable is the server's.
//
// Row texts come from the Format: "%1年"/"%1月"/"%1日" (the booking) or plain
// numbers (Format::plain(), the withholding booking).
#include <QDate>
#include <QStringList>

class DatePickerModel {
 public:
  struct Format {
    QString year = QStringLiteral("%1年");
    QString month = QStringLiteral("%1月");
    QString day = QStringLiteral("%1日");
    static Format plain() { return {QStringLiteral("%1"), QStringLiteral("%1"), QStringLiteral("%1")}; }
  };

  DatePickerModel() = default;
  explicit DatePickerModel(Format f) : m_format(std::move(f)) {}

  // Days of a month in a year of the Gregorian calendar.
  static int howManyDaysInThisMonth(int year, int month);

  // `date`: the lists for today, today chosen (row0 0, row1 month-1, row2 day-1).
  void date(const QDate& today);
  // `updatedaArraywith:and:`: the day list for a year and a month.
  void updatedaArraywith_and(int year, int month);
  // The customer settled a row of a column (0 year, 1 month, 2 day).
  void customerSelected(int column, int row);
  // `timesure:`: -1 rows count as 0, the day row is held to the day list.
  void confirm();
  // Forgets the choice (all rows -1), as a host does after set-up.
  void clearChoice() { row0 = row1 = row2 = -1; }

  bool isChosen() const { return row0 >= 0 && row1 >= 0 && row2 >= 0; }
  // The chosen date with the day held to the chosen month (invalid when not chosen).
  int chosenYear() const;
  int chosenMonth() const;
  int chosenDay() const;
  // The three chosen row texts joined as "%@-%@-%@" (2016年-3月-31日).
  QString chosenText() const;
  // Year, month and day numbers joined by "-" (2016-3-8).
  QString plainDateText() const;
  // The same with two-digit month and day (2016-03-08).
  QString paddedDateText() const;
  // The day row the picker shows (held to the day list).
  int shownDayRow() const;

  int rowCount(int column) const;
  QString title(int column, int row) const;

  QStringList yearArray, monthArray, dayArray;
  int year = 0, month = 0, day = 0, mday = 0;
  qint64 row0 = -1, row1 = -1, row2 = -1;

 private:
  Format m_format;
};
