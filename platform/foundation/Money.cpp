/*
 * Reads decimal texts into integer cents with a regular expression and writes cents back with two
 * decimals; fromJson() hands parse() the value's text and falls back to a double only for exponent
 * forms.
 */
#include "platform/foundation/Money.h"

#include <QRegularExpression>

#include "platform/foundation/Json.h"

namespace lumo {

std::optional<Money> Money::parse(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QString whole = m.captured(2);
  const QString frac = m.captured(3);
  if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
  // More than 15 whole digits reads as nothing, which keeps whole times 100 within a qint64.
  if (whole.size() > 15) return std::nullopt;
  qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
  const QString two = (frac + QStringLiteral("00")).left(2);
  cents += two.toLongLong();
  // Rounds the magnitude before the sign is applied: "-0.126" gives 12, then 13, then -13 cents.
  if (frac.size() > 2 && frac[2] >= QLatin1Char('5')) cents += 1;
  return fromCents(m.captured(1) == QLatin1String("-") ? -cents : cents);
}

std::optional<Money> Money::fromJson(const JsonValue& v) {
  if (v.isNumber() || v.isString()) {
    const QString t = v.lexical();
    if (auto m = parse(t)) return m;
    // Exponent forms of numbers: go through the exact text of the value in cents.
    if (v.isNumber()) {
      bool ok = false;
      const double d = t.toDouble(&ok);
      // For "1e2", the double 100 is written as "100.000000" and read as 10000 cents.
      if (ok) return parse(QString::number(d, 'f', 6));
    }
  }
  return std::nullopt;
}

QString Money::toString() const {
  const qint64 a = m_cents < 0 ? -m_cents : m_cents;
  return QStringLiteral("%1%2.%3")
      .arg(m_cents < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace lumo
