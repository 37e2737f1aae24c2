/*
 * Turns a "tel:" address into a number to call. The number is reduced to digits plus one optional
 * leading '+'. The customer is asked to confirm through an alert. On confirmation, dial() records
 * the number and passes "tel:<number>" to a replaceable handler, which by default opens it with
 * the desktop.
 */
#include "platform/kits/Dialer.h"

#include <QDesktopServices>

#include "platform/foundation/Log.h"
#include "platform/views/AlertView.h"

namespace lumo {

Dialer& Dialer::instance() {
  static Dialer d;
  return d;
}

Dialer::Dialer() : m_handler(&Dialer::openWithDesktop) {}

QString Dialer::numberFromAddress(const QString& telAddress) {
  if (!telAddress.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) return QString();
  // Trimming lets spaces before a leading '+' be skipped. Example: "tel: +1 (23) 45" gives
  // "+12345", which has 5 digits.
  const QString rest = telAddress.mid(4).trimmed();
  QString number;
  int digits = 0;
  for (int i = 0; i < rest.size(); ++i) {
    const QChar c = rest.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      number += c;
      ++digits;
    } else if (c == QLatin1Char('+') && i == 0) {
      number += c;
    }
  }
  // For example, "tel:12" has 2 digits, fewer than 3, so it gives an empty string.
  return digits >= kMinimumDigits ? number : QString();
}

bool Dialer::call(const QString& telAddress) {
  const QString number = numberFromAddress(telAddress);
  if (number.isEmpty()) return false;
  // The number is captured by value. Index 1 is the second button.
  AlertView::show(QString(), number, {QStringLiteral("取消"), QStringLiteral("呼叫")}, [this, number](int index) {
    if (index == 1) dial(number);
  });
  return true;
}

void Dialer::dial(const QString& number) {
  m_dialled << number;
  systemLog(QStringLiteral("dialling a number of %1 characters").arg(number.size()));
  // With an empty handler the number is only recorded.
  if (m_handler) m_handler(QUrl(QStringLiteral("tel:") + number));
}

void Dialer::openWithDesktop(const QUrl& url) {
  if (!QDesktopServices::openUrl(url)) systemLog(QStringLiteral("no handler for tel: links on this desktop"));
}

}  // namespace lumo
