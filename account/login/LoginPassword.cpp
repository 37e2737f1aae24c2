/*
 * Checks login-password text against a fixed 63-character set and a 6-to-16 length counted in
 * QChar units.
 */
#include "account/login/LoginPassword.h"

namespace loginpassword {

const QString& characters() {
  // Built once on first use and shared by every caller.
  static const QString chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
  return chars;
}

bool acceptsTyped(const QString& replacement) {
  for (QChar c : replacement)
    if (!characters().contains(c)) return false;
  return true;
}

bool hasValidLength(const QString& password) { return password.size() >= 6 && password.size() <= 16; }

}  // namespace loginpassword
