#pragma once
// The application-status table of my applications: what each `status` code
// shows in the list and which detail screen a tap opens.
#include <QColor>
#include <QString>

namespace applications {

enum class Detail { None, AlreadyRecord, Auditing, Repaying };

struct StatusInfo {
  QString text;         // empty: the status label is left as designed
  QColor color;         // invalid: the colour is left as designed
  bool staged = false;  // "applybystages" (90 points) instead of "applyCell" (70)
  Detail detail = Detail::None;
  int listType = 0;  // of the detail screen
};

// Codes "A1"-"A6"; any other code gives the designed look and no detail.
StatusInfo statusInfo(const QString& status);

// The list filters, `listType` 0-4, in the order of the filter panel.
struct Filter {
  QString name;  // panel and header text
  QString picture;
  QString code;  // `status` sent
};
inline constexpr int kFilterCount = 5;
// Nothing (an empty name) outside 0-4.
Filter filter(int listType);

}  // namespace applications
