/*
 * Pure checks on text. Mobile numbers are checked by length and prefix, identity numbers by
 * digits, area or century and month and day, with a weighted check character for the 18-digit
 * kind. Bank cards are checked by the Luhn sum.
 */
#include "core/Validators.h"

#include <array>

namespace validators {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Meaningful only for a character that isDigit accepted.
int digit(QChar c) { return c.unicode() - '0'; }

bool allDigits(const QString& s, qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i)
    if (!isDigit(s.at(i))) return false;
  return true;
}

// Two digits at `at` read as a number (the caller has checked they are digits).
int twoDigits(const QString& s, qsizetype at) { return digit(s.at(at)) * 10 + digit(s.at(at + 1)); }

bool monthAndDayFit(const QString& s, qsizetype monthAt, qsizetype dayAt) {
  const int month = twoDigits(s, monthAt);
  const int day = twoDigits(s, dayAt);
  // The day is not checked against the month, so month 02 with day 31 passes.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

bool fitToMobileNumberWithString(const QString& text) {
  // For example, "13800138000" has 11 digits, starts with 1 and has 3 second, so it passes;
  // "12800138000" fails on the second digit.
  if (text.size() != 11 || !allDigits(text, 0, 11)) return false;
  if (text.at(0) != QLatin1Char('1')) return false;
  const int second = digit(text.at(1));
  return second >= 3 && second <= 8;
}

bool fitToChineseIDWith15String(const QString& text) {
  // Trimmed first, unlike the mobile check.
  const QString s = text.trimmed();
  if (s.size() != 15 || !allDigits(s, 0, 15) || s.at(0) == QLatin1Char('0')) return false;
  const int prefix = twoDigits(s, 0);
  if (prefix < 11 || prefix > 41) return false;
  return monthAndDayFit(s, 8, 10);
}

bool fitToChineseIDWith18String(const QString& text) {
  const QString s = text.trimmed();
  if (s.size() != 18 || !allDigits(s, 0, 17) || s.at(0) == QLatin1Char('0')) return false;
  const QChar last = s.at(17);
  if (!isDigit(last) && last != QLatin1Char('x') && last != QLatin1Char('X')) return false;
  const int century = twoDigits(s, 6);
  if (century != 19 && century != 20) return false;
  if (!monthAndDayFit(s, 10, 12)) return false;

  static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kCheck[] = "10X98765432";
  int sum = 0;
  // The weighted sum of the first 17 digits, taken modulo 11, picks the expected character from
  // kCheck; a remainder of 2 expects 'X'.
  for (int i = 0; i < 17; ++i) sum += digit(s.at(i)) * kWeights[i];
  const QChar expected = QLatin1Char(kCheck[sum % 11]);
  // A lower-case x is compared as X.
  return (last == QLatin1Char('x') ? QLatin1Char('X') : last) == expected;
}

bool fitToBankCard(const QString& text) {
  int sum = 0;
  bool doubled = false;  // the last character is at position 1 (odd)
  // Walks from the last character and doubles every second one; a doubled value above 9 loses 9,
  // so 8 counts as 7. "79927398713" sums to 70 and passes.
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    int value = isDigit(c) ? digit(c) : 0;
    if (doubled) {
      value *= 2;
      if (value > 9) value -= 9;
    }
    sum += value;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

}  // namespace validators
