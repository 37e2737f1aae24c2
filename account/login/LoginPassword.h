#pragma once
// The login password: 6 to 16 characters from A-Z, a-z, 0-9 and "_"; other
// characters are refused as they are typed.
#include <QString>

namespace loginpassword {

// The 63 characters a login password is made of.
const QString& characters();
// Whether a typed or pasted text may go into a login-password field
// (deleting, an empty text, always may).
bool acceptsTyped(const QString& replacement);
// 6 to 16 characters.
bool hasValidLength(const QString& password);
// The toast for a password of the wrong length.
inline const char* const kLengthMessage = "请输入6-16位数字，字母或者下划线";

}  // namespace loginpassword
