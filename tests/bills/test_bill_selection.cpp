// The bill details' selection model: flag values, the plan-id order and exact sums.
#include <gtest/gtest.h>

#include "bills/statements/BillSelection.h"

using namespace lumo;
using Kind = BillSelection::Kind;

namespace {
// parse unwraps the parse result with *, so every literal handed to it has to be well-formed JSON.
JsonValue parse(const char* json) { return *JsonValue::parse(json); }
}  // namespace

// The table pins the rules by example. A box_able of "0", 0 or false hides the box whatever
// check_require says. Otherwise a check_require of "0" or 0 makes the row optional. Everything
// else counts as required, including missing keys, null, and near-zero strings such as "00" or "
// 0".
TEST(BillSelection, FlagValuesDecideBoxAndRequirement) {
  struct Case {
    const char* instalment;
    Kind kind;
  } cases[] = {
      {R"({"box_able":"0","check_require":"0"})", Kind::NoBox},
      {R"({"box_able":0,"check_require":"1"})", Kind::NoBox},
      {R"({"box_able":"1","check_require":"0"})", Kind::Optional},
      {R"({"check_require":0})", Kind::Optional},
      {R"({"box_able":null,"check_require":"0"})", Kind::Optional},
      {R"({"box_able":"1","check_require":"1"})", Kind::Required},
      {R"({"box_able":"1"})", Kind::Required},
      {R"({"box_able":"1","check_require":null})", Kind::Required},
      {R"({})", Kind::Required},
      {R"({"box_able":"00","check_require":" 0"})", Kind::Required},
      {R"({"box_able":false})", Kind::NoBox},
  };
  // Streaming the literal after the check names the failing case in the report.
  for (const auto& c : cases) EXPECT_EQ(BillSelection::kindOf(parse(c.instalment)), c.kind) << c.instalment;
}

// Row b has no box and is skipped. Rows d and f, whose check_require is missing or "1", are
// required and preselected in row order. Optional rows that get ticked follow in the order they
// were ticked.
TEST(BillSelection, RequiredFirstThenTickOrder) {
  BillSelection s;
  s.reset(parse(R"([
    {"plan_id":"a","check_require":"0","current_payment":10},
    {"plan_id":"b","box_able":"0","current_payment":10},
    {"plan_id":"c","check_require":"0","current_payment":10},
    {"plan_id":"d","current_payment":100.5},
    {"plan_id":"e","check_require":"0","current_payment":null},
    {"plan_id":"f","check_require":"1","current_payment":"0.25"}])"));
  EXPECT_EQ(s.number, 3);
  EXPECT_TRUE(s.isYuqi);
  // selectArr holds the row indices of the required rows: 3 for d and 5 for f.
  EXPECT_EQ(s.selectArr, (QList<int>{3, 5}));
  // The string amount "0.25" counts as well: 100.5 + 0.25 = 100.75.
  EXPECT_EQ(s.total().toString(), "100.75");
  EXPECT_EQ(s.planIds(), "d,f");  // nothing ticked: the required rows alone
  EXPECT_TRUE(s.allSelected());   // a required row selects the indicator
  EXPECT_TRUE(s.toggle(2));
  EXPECT_TRUE(s.toggle(0));
  EXPECT_FALSE(s.toggle(1));  // no box
  EXPECT_FALSE(s.toggle(3));  // required: cannot be cleared
  EXPECT_TRUE(s.isSelected(3));
  EXPECT_EQ(s.planIds(), "d,f,c,a");
  // Ticking c and then a adds 10 + 10, so 100.75 becomes 120.75, and the plan ids keep the tick
  // order c before a.
  EXPECT_EQ(s.total().toString(), "120.75");
  EXPECT_TRUE(s.toggle(4));  // a null payment adds nothing
  EXPECT_EQ(s.total().toString(), "120.75");
  EXPECT_FALSE(s.toggle(2));
  // Unticking c takes it out of the middle of the order, and e, ticked last, goes to the end.
  EXPECT_EQ(s.planIds(), "d,f,a,e");
  // Resetting with an empty list leaves no choice at all and an empty plan-id string.
  s.reset(parse("[]"));
  EXPECT_TRUE(s.isEmptyChoice());
  EXPECT_EQ(s.planIds(), "");
}

// With no required rows, the indicator turns on only when both boxed rows a and b are ticked; the
// boxless row c does not count.
TEST(BillSelection, SelectAllWithoutRequiredRows) {
  BillSelection s;
  s.reset(parse(R"([{"plan_id":"a","check_require":"0"},{"plan_id":"b","check_require":"0"},
                    {"plan_id":"c","box_able":"0"}])"));
  EXPECT_FALSE(s.allSelected());
  s.toggle(1);
  EXPECT_FALSE(s.allSelected());
  s.toggle(0);
  EXPECT_TRUE(s.allSelected());
  s.toggle(1);
  EXPECT_FALSE(s.allSelected());
}

// Traced: 131072.00 + 0.01 = 131072.01; nine times 3621.89 is 32597.01, plus 3621.91 gives
// 36218.92; the string 16777216.01 + 0.1 + 0.2 = 16777216.31, with all three rows required.
TEST(BillSelection, SumsAreExact) {
  // Each total is off by a cent when summed and formatted in 32-bit floating point.
  struct Case {
    const char* instalments;
    QList<int> ticks;
    const char* total;
  } cases[] = {
      {R"([{"current_payment":131072.00},{"check_require":"0","current_payment":0.01}])", {1}, "131072.01"},
      {R"([{"current_payment":999999.99}])", {}, "999999.99"},
      {R"([{"check_require":"0","current_payment":3621.89},{"check_require":"0","current_payment":3621.89},
           {"check_require":"0","current_payment":3621.89},{"check_require":"0","current_payment":3621.89},
           {"check_require":"0","current_payment":3621.89},{"check_require":"0","current_payment":3621.89},
           {"check_require":"0","current_payment":3621.89},{"check_require":"0","current_payment":3621.89},
           {"check_require":"0","current_payment":3621.89},{"check_require":"0","current_payment":3621.91}])",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       "36218.92"},
      {R"([{"current_payment":"16777216.01"},{"current_payment":0.1},{"current_payment":0.2}])", {}, "16777216.31"},
  };
  for (const auto& c : cases) {
    BillSelection s;
    s.reset(parse(c.instalments));
    // Required rows are already selected by reset, so the tick lists only name optional rows.
    for (int r : c.ticks) s.toggle(r);
    EXPECT_EQ(s.total().toString(), QString::fromLatin1(c.total)) << c.instalments;
  }
}
