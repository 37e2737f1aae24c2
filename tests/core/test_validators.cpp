// Input validators: tables of accepted and refused texts.
#include <gtest/gtest.h>

#include "core/Validators.h"

namespace {

// Each row pairs an input, written as UTF-8, with the answer the validator must give.
struct Case {
  const char* text;
  bool ok;
};

// check accepts any callable from QString to a value comparable with bool. fromUtf8 makes sure the
// full-width and whitespace rows reach the validator as those exact characters.
template <typename F>
void check(F fit, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // All rows share one EXPECT, so the trace tags each failure with its row's text.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fit(QString::fromUtf8(c.text)), c.ok);
  }
}

// The rows expect exactly eleven ASCII digits, starting with 1, with a second digit from 3 to 8.
// Rows with 2 and 9 fail. Nothing is trimmed, so a space at either end is refused.
TEST(Validators, MobileNumber) {
  check(validators::fitToMobileNumberWithString, {
                                                     {"13800138000", true},
                                                     {"14700000000", true},
                                                     {"15912345678", true},
                                                     {"16612345678", true},
                                                     {"17012345678", true},
                                                     {"18912345678", true},
                                                     {"12812345678", false},   // second digit 2
                                                     {"19912345678", false},   // second digit 9
                                                     {"23800138000", false},   // not starting with 1
                                                     {"1380013800", false},    // 10 digits
                                                     {"138001380001", false},  // 12 digits
                                                     {"1380013800a", false},
                                                     {"138-0013800", false},
                                                     {"１３８００１３８０００", false},  // full-width digits
                                                     {" 13800138000", false},
                                                     {"13800138000 ", false},
                                                     {"", false},
                                                 });
}

// Whitespace at both ends is trimmed first. The two-digit prefix must fall between 11 and 41: 10,
// 42 and a leading zero fail. The month after the two-digit year must be 01 to 12 and the day 01
// to 31. Any letter is refused.
TEST(Validators, ChineseID15) {
  check(validators::fitToChineseIDWith15String,
        {
            {"110105710923582", true},
            {"410105711231582", true},      // prefix 41, December 31
            {"  110105710101582\t", true},  // white space at both ends is trimmed
            {"420105710923582", false},     // prefix 42
            {"100105710923582", false},     // prefix 10
            {"010105710923582", false},     // leading zero
            {"110105711323582", false},     // month 13
            {"110105710023582", false},     // month 00
            {"110105710932582", false},     // day 32
            {"110105710900582", false},     // day 00
            {"11010571092358", false},      // 14 digits
            {"1101057109235821", false},    // 16 digits
            {"11010571092358X", false},
            {"", false},
        });
}

// The date is checked only by range, so 31 February passes, while the years 1899 and 2101 fail. In
// the first row the weighted sum of the seventeen digits (weights 7, 9, 10, …) is 167, and 167 mod
// 11 is 2, which maps to X. A lowercase x is accepted.
TEST(Validators, ChineseID18) {
  // Check characters worked out by hand from the weighted sums.
  check(validators::fitToChineseIDWith18String, {
                                                    {"11010519491231002X", true},  // remainder 2 -> "X"
                                                    {"11010519491231002x", true},  // "x" read as "X"
                                                    {"510101202002295672", true},  // remainder 10 -> "2"
                                                    {"110101200001010010", true},  // remainder 1 -> "0"
                                                    {" 11010519491231002X\n", true},
                                                    {"110105194902310026", true},   // 31 February passes the date test
                                                    {"110105194913010029", false},  // month 13
                                                    {"11010519490001002X", false},  // month 00
                                                    {"110105194901000026", false},  // day 00
                                                    {"110105194912320025", false},  // day 32
                                                    {"110105210112310029", false},  // year 2101
                                                    {"110105189912310023", false},  // year 1899
                                                    {"110105194912310021", false},  // wrong check character
                                                    {"11010519491231002Y", false},
                                                    {"1101051949123100X2", false},   // "X" inside the digits
                                                    {"11010519491231002", false},    // 17 characters
                                                    {"11010519491231002X1", false},  // 19 characters
                                                    {"01010519491231002X", false},   // leading zero
                                                    {"", false},
                                                });
}

// Doubling runs from the rightmost digit leftwards. Empty and "0" give sum 0, which passes. For
// "59", 9 is kept and 5 doubles to 10, counted as 1, so the sum is 10 and passes, while "5" sums
// to 5 and fails. A non-digit counts as 0: at the front it leaves the sum unchanged, but inserted
// mid-number it shifts which digits to its left are doubled, so the sum changes.
TEST(Validators, BankCardLuhn) {
  check(validators::fitToBankCard, {
                                       {"", true},
                                       {"0", true},
                                       {"59", true},
                                       {"5", false},
                                       {"79927398713", true},  // 11 digits
                                       {"79927398710", false},
                                       {"4111111111111111", true},  // 16 digits
                                       {"4111111111111112", false},
                                       {"6222021001115012343", true},  // 19 digits
                                       {"6222021001115012340", false},
                                       {"a79927398713", true},  // a non-digit adds 0
                                       {"7992a7398713", false},
                                   });
}

}  // namespace
