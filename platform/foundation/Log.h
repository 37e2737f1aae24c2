#pragma once
// The system log. Only addresses, statuses and events go here: never request
// fields, answer bodies, passwords, gesture patterns or store content.
#include <QString>
#include <QStringList>

namespace lumo {

void systemLog(const QString& line);
// The lines logged so far in this process (tests read them).
QStringList systemLogLines();
void clearSystemLog();

}  // namespace lumo
