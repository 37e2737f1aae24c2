#pragma once
// The bill details' selection of instalments, as plain data: which
// instalments have a check box, which are required (always selected), the
// optional ones the customer ticked in the order ticked, the selected total
// in exact money and the `plan_ids` text sent to prepare a repayment.
//
// Flags are compared on their text form, so a missing or null `box_able` is
// "not 0" (the instalment has a box) and a missing or null `check_require`
// is "not 0" (a boxed instalment is required).
#include <QList>
#include <QString>

#include "platform/foundation/Json.h"
#include "platform/foundation/Money.h"

class BillSelection {
 public:
  enum class Kind { NoBox, Optional, Required };
  static Kind kindOf(const lumo::JsonValue& instalment);

  // Starts afresh from the bill's instalments (all selections cleared).
  void reset(const lumo::JsonValue& instalments);

  Kind kind(int row) const;
  int count() const { return m_rows.size(); }
  // Required rows are always selected; optional rows when ticked.
  bool isSelected(int row) const;
  // The customer ticks or clears an optional row; answers the new state
  // (false and no change for rows that are not optional).
  bool toggle(int row);
  // The select-all indicator: selected with a required row, else exactly
  // when every optional row is ticked.
  bool allSelected() const { return isYuqi || moneyArr.size() == number; }
  // `money` plus the payments of the ticked rows.
  lumo::Money total() const;
  // Required rows' `plan_id` in list order, then the ticked rows' in the
  // order ticked, joined with ",".
  QString planIds() const;
  bool isEmptyChoice() const { return selectArr.isEmpty() && moneyArr.isEmpty(); }

  // State under the screen's names.
  lumo::Money money;     // sum of the required rows' payments
  int number = 0;        // count of optional rows
  bool isYuqi = false;   // at least one required row
  QList<int> moneyArr;   // ticked optional rows, in the order ticked
  QList<int> selectArr;  // required rows

 private:
  QList<lumo::JsonValue> m_rows;
  QList<Kind> m_kinds;
};
