/*
 * Keeps an amount field's text a partial amount while it is typed, and reads that text as money.
 */
#include "loans/products/AmountInput.h"

#include <QPointer>
#include <QRegularExpression>

namespace amountinput {

bool isTypedAmount(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,9}(\\.\\d{0,2})?)?$"));
  return re.match(text).hasMatch();
}

lumo::TextField::ShouldChange filter(lumo::TextField* field) {
  QPointer<lumo::TextField> guard(field);
  return [guard](int start, int length, const QString& replacement) {
    // Deletions always pass, and so does any edit once the field is gone.
    if (replacement.isEmpty() || !guard) return true;
    QString after = guard->text();
    if (start < 0 || start > after.size()) return false;
    // The proposed text is built before the check, with the length clamped to the text's end. For
    // example, "12.5" with "9" at 4 gives "12.59" and passes, while "12.599" fails.
    after.replace(start, qMin(length, int(after.size()) - start), replacement);
    return isTypedAmount(after);
  };
}

lumo::Money value(const QString& text) { return lumo::Money::parse(text).value_or(lumo::Money()); }

}  // namespace amountinput
