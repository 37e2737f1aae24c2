/*
 * Keeps one flat list of (observer, name, callback) entries with increasing ids. post() runs the
 * callbacks registered for a name. Each observer's destruction removes its entries through a
 * single destroyed connection, made when the observer is first added.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace lumo {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter c;
  return c;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name,
                                     std::function<void(const Notification&)> fn) {
  if (!observer) return;
  m_entries.push_back(Entry{m_next++, observer, name, std::move(fn)});
  // Drops watched pointers whose objects are gone, keeping the list to live observers.
  m_watched.erase(
      std::remove_if(m_watched.begin(), m_watched.end(), [](const QPointer<QObject>& p) { return p.isNull(); }),
      m_watched.end());
  // Connects only once per live observer, however many names it observes.
  if (std::find(m_watched.begin(), m_watched.end(), observer) == m_watched.end()) {
    m_watched.emplace_back(observer);
    QObject::connect(observer, &QObject::destroyed, [this, observer] { removeObserver(observer); });
  }
}

void NotificationCenter::removeObserver(QObject* observer) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.observer.isNull() || e.observer == observer; }),
                  m_entries.end());
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.observer == observer && e.name == name; }),
                  m_entries.end());
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo) {
  const Notification n{name, object, userInfo};
  // Observers may add or remove observers while being told: deliver to a snapshot by id.
  std::vector<quint64> ids;
  for (const auto& e : m_entries)
    if (e.name == name) ids.push_back(e.id);
  for (quint64 id : ids) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
    // An entry removed by an earlier callback in this post is skipped.
    if (it == m_entries.end() || it->observer.isNull()) continue;
    // The callback is copied before the call, since it may remove its own entry and erase the
    // vector slot that holds it.
    auto fn = it->fn;
    fn(n);
  }
}

int NotificationCenter::observerCount(const QString& name) const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& e) { return e.name == name && !e.observer.isNull(); }));
}

}  // namespace lumo
