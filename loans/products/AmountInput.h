#pragma once
// Amount fields of the loan pages: what the customer may type into them and
// how their text reads as money.
//
// There is no decimal pad on this desktop, so the field itself keeps its text
// a plain amount: digits with at most one point and two decimals, at most
// nine digits before the point. Deleting is always allowed.
#include <QString>

#include "platform/foundation/Money.h"
#include "platform/views/TextField.h"

namespace amountinput {

// Whether the text is an amount as it may stand while being typed ("", "12", "12.", "12.5").
bool isTypedAmount(const QString& text);

// The pre-edit filter for an amount field.
lumo::TextField::ShouldChange filter(lumo::TextField* field);

// The field's amount; an empty or unreadable text reads as 0.
lumo::Money value(const QString& text);

}  // namespace amountinput
