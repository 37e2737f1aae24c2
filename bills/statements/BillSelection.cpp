/*
 * Classifies each instalment once in reset, then answers per-row questions from the cached kinds.
 * Required rows are summed into money up front; ticked optional rows are added only when total
 * runs.
 */
#include "bills/statements/BillSelection.h"

#include <QStringList>

using namespace lumo;

BillSelection::Kind BillSelection::kindOf(const JsonValue& instalment) {
  // box_able is tested first, so a row whose box_able is "0" has no box even if its check_require
  // is also "0".
  if (instalment["box_able"].toText() == QLatin1String("0")) return Kind::NoBox;
  if (instalment["check_require"].toText() == QLatin1String("0")) return Kind::Optional;
  return Kind::Required;
}

void BillSelection::reset(const JsonValue& instalments) {
  money = Money();
  number = 0;
  isYuqi = false;
  moneyArr.clear();
  selectArr.clear();
  m_rows.clear();
  m_kinds.clear();
  for (int i = 0; i < instalments.size(); ++i) {
    const JsonValue& row = instalments.at(i);
    const Kind k = kindOf(row);
    m_rows.append(row);
    m_kinds.append(k);
    if (k == Kind::Optional) {
      ++number;
    } else if (k == Kind::Required) {
      isYuqi = true;
      selectArr.append(i);
      // A payment Money::fromJson cannot read adds nothing, but the row still counts as required
      // and still sends its plan_id.
      if (auto m = Money::fromJson(row["current_payment"])) money += *m;
    }
  }
}

BillSelection::Kind BillSelection::kind(int row) const {
  // Out-of-range rows read as NoBox, so isSelected and toggle answer false for them.
  return row >= 0 && row < m_kinds.size() ? m_kinds.at(row) : Kind::NoBox;
}

bool BillSelection::isSelected(int row) const {
  switch (kind(row)) {
    case Kind::Required: return true;
    case Kind::Optional: return moneyArr.contains(row);
    case Kind::NoBox: return false;
  }
  return false;
}

bool BillSelection::toggle(int row) {
  if (kind(row) != Kind::Optional) return false;
  if (moneyArr.contains(row)) {
    moneyArr.removeOne(row);
    return false;
  }
  // Appending keeps the ticks in order, and planIds sends them in that order.
  moneyArr.append(row);
  return true;
}

Money BillSelection::total() const {
  Money t = money;
  for (int row : moneyArr)
    if (auto m = Money::fromJson(m_rows.at(row)["current_payment"])) t += *m;
  return t;
}

QString BillSelection::planIds() const {
  QStringList ids;
  for (int row : selectArr) ids << m_rows.at(row)["plan_id"].toText();
  for (int row : moneyArr) ids << m_rows.at(row)["plan_id"].toText();
  return ids.join(QLatin1Char(','));
}
