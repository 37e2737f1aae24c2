#pragma once
// What the program knows of the device it runs on.
#include <QString>

namespace lumo::device {

// Generated once and kept under the application's home.
QString identifierForVendor();
QString modelName();      // the device model setting
QString systemVersion();  // the operating-system version setting
QString bundleVersion();  // the program's version

}  // namespace lumo::device
