#pragma once
// The response-cache entries that hold one customer's pages: the my-account
// answer, the personal messages and the notices with their read flags. Every
// logout and a login by another number remove them; other entries stay.
#include <QStringList>
#include <string>

#include "platform/foundation/DiskCache.h"

namespace customer_pages {

inline QStringList all() { return {"mine", "message", "ggmessage"}; }

inline void cacheAll() {
  for (const QString& key : all()) lumo::DiskCache::instance().setData(key, "{}");
}

// The keys still cached, in the order of all(), separated by spaces.
inline std::string cached() {
  QStringList keys;
  for (const QString& key : all())
    if (lumo::DiskCache::instance().has(key)) keys << key;
  return keys.join(QLatin1Char(' ')).toStdString();
}

}  // namespace customer_pages
