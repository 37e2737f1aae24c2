#pragma once
// What one customer's pages showed: the response-cache entries of the
// my-account answer, the personal messages and the notices with their read
// flags, and the session's unread counts. Every logout and a login by another
// number remove them; other entries stay.
#include <QStringList>
#include <string>

#include "core/GloablConfig.h"
#include "platform/foundation/DiskCache.h"

namespace customer_pages {

inline QStringList entries() { return {"mine", "message", "ggmessage"}; }
// Counts that no sandbox answer gives, so that a count the home page's
// counter request sets again is never taken for one still kept.
constexpr int kPersonCount = 97, kNoticeCount = 95;

// The entries and the counts, by name.
inline QStringList all() { return entries() + QStringList{"msg_person", "msg_notice"}; }

inline void cacheAll() {
  for (const QString& key : entries()) lumo::DiskCache::instance().setData(key, "{}");
  GloablConfig::shared()->msg_person = kPersonCount;
  GloablConfig::shared()->msg_notice = kNoticeCount;
}

// The entries and counts still kept, in the order of all(), separated by spaces.
inline std::string cached() {
  QStringList kept;
  for (const QString& key : entries())
    if (lumo::DiskCache::instance().has(key)) kept << key;
  if (GloablConfig::shared()->msg_person == kPersonCount) kept << "msg_person";
  if (GloablConfig::shared()->msg_notice == kNoticeCount) kept << "msg_notice";
  return kept.join(QLatin1Char(' ')).toStdString();
}

}  // namespace customer_pages
