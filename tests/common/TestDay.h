#pragma once
// The day the screen tests and the tour run on, whatever the calendar says:
// the program's clock and the sandbox both start from it, so that the dates
// in answers, pickers and pictures are the same on every run.
#include <QDate>

namespace testday {

inline QDate today() { return QDate(2025, 5, 27); }

}  // namespace testday
