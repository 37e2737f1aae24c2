#pragma once
// Exact decimal money in integer cents: parsed from texts, summed and written
// with two decimals, never through binary floating point.
#include <QString>
#include <optional>

namespace lumo {

class JsonValue;

class Money {
 public:
  Money() = default;
  static Money fromCents(qint64 cents) {
    Money m;
    m.m_cents = cents;
    return m;
  }
  // "1234.5", "-0.126", " 12 ": decimal texts; more than two decimals round half away from zero.
  static std::optional<Money> parse(const QString& text);
  // A text or a number of an answer; missing, null or unreadable reads as nothing.
  static std::optional<Money> fromJson(const JsonValue& v);
  // Reads like parse() but takes nothing as zero.
  static Money parseOrZero(const QString& text) { return parse(text).value_or(Money()); }

  qint64 cents() const { return m_cents; }
  bool isZero() const { return m_cents == 0; }
  QString toString() const;  // "%.2f"

  Money operator+(Money o) const { return fromCents(m_cents + o.m_cents); }
  Money operator-(Money o) const { return fromCents(m_cents - o.m_cents); }
  Money& operator+=(Money o) {
    m_cents += o.m_cents;
    return *this;
  }
  auto operator<=>(const Money&) const = default;

 private:
  qint64 m_cents = 0;
};

}  // namespace lumo
