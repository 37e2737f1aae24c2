#pragma once
// Input checks shared by the screens: mobile numbers, resident identity
// numbers (15 and 18 digits) and bank-card numbers. Pure functions.
#include <QString>

namespace validators {

// Exactly 11 characters: "1", a digit from 3 to 8, nine digits. Nothing trimmed.
bool fitToMobileNumberWithString(const QString& text);
// 15-digit identity number: area prefix 11..41, month 1..12, day 1..31.
bool fitToChineseIDWith15String(const QString& text);
// 18-digit identity number with the weighted check character (ISO 7064 MOD 11-2).
bool fitToChineseIDWith18String(const QString& text);
// Luhn check; the empty text passes, a non-digit character counts as 0.
bool fitToBankCard(const QString& text);

}  // namespace validators
