/*
 * Maps an application's status code to the look of its list row and to the detail screen a tap
 * opens. It also maps a filter index to its entry in the filter panel.
 */
#include "loans/applications/ApplicationStatus.h"

#include "platform/views/View.h"

namespace applications {

// Codes are compared exactly. A3 and A5 return an invalid colour, so the list keeps the designed
// status colour for them. The last field becomes the detail screen's listType: A4 gives
// AlreadyRecord with listType 2, its refused layout, and A6 gives Repaying with 1.
StatusInfo statusInfo(const QString& s) {
  const QColor black(Qt::black), grey = lumo::rgb(170, 170, 170), red = lumo::rgb(255, 0, 0);
  if (s == QLatin1String("A1")) return {QStringLiteral("已预约"), black, false, Detail::AlreadyRecord, 1};
  if (s == QLatin1String("A2")) return {QStringLiteral("已取消"), grey, false, Detail::AlreadyRecord, 0};
  if (s == QLatin1String("A3")) return {QStringLiteral("审核中"), QColor(), false, Detail::Auditing, 0};
  if (s == QLatin1String("A4")) return {QStringLiteral("已拒绝"), red, true, Detail::AlreadyRecord, 2};
  if (s == QLatin1String("A5")) return {QStringLiteral("还款中"), QColor(), true, Detail::Repaying, 0};
  if (s == QLatin1String("A6")) return {QStringLiteral("已还清"), grey, true, Detail::Repaying, 1};
  return {};
}

Filter filter(int listType) {
  // Built once, on the first call. Index 0 sends A0 as its code.
  static const Filter filters[kFilterCount] = {
      {QStringLiteral("全部"), QStringLiteral("sq_all"), QStringLiteral("A0")},
      {QStringLiteral("还款中"), QStringLiteral("sq_hkz"), QStringLiteral("A5")},
      {QStringLiteral("拒绝"), QStringLiteral("sq_jj"), QStringLiteral("A4")},
      {QStringLiteral("已还清"), QStringLiteral("sq_yhq"), QStringLiteral("A6")},
      {QStringLiteral("其它"), QStringLiteral("sq_qt"), QStringLiteral("A7")},
  };
  // A negative index or one of 5 or more gives a default Filter with an empty name. Callers treat
  // the empty name as "no filter", so panel cells 5-7 do nothing.
  return listType >= 0 && listType < kFilterCount ? filters[listType] : Filter{};
}

}  // namespace applications
