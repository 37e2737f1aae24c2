/*
 * Keeps logged lines in one process-wide list and echoes each through qInfo.
 */
#include "platform/foundation/Log.h"

#include <QDebug>

namespace lumo {

namespace {
QStringList& lines() {
  static QStringList l;
  return l;
}
}  // namespace

void systemLog(const QString& line) {
  lines().append(line);
  // The oldest line goes once the list passes 2000.
  if (lines().size() > 2000) lines().removeFirst();
  qInfo().noquote() << line;
}

QStringList systemLogLines() { return lines(); }
void clearSystemLog() { lines().clear(); }

}  // namespace lumo
