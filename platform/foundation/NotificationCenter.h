#pragma once
// In-process notifications, delivered synchronously to every observer in the
// order they were added. An observer is removed when it is destroyed.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace lumo {

struct Notification {
  QString name;
  QObject* object = nullptr;
  QVariantMap userInfo;
};

class NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();
  void addObserver(QObject* observer, const QString& name, std::function<void(const Notification&)> fn);
  void removeObserver(QObject* observer);
  void removeObserver(QObject* observer, const QString& name);
  void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});
  int observerCount(const QString& name) const;

 private:
  struct Entry {
    quint64 id;
    QPointer<QObject> observer;
    QString name;
    std::function<void(const Notification&)> fn;
  };
  std::vector<Entry> m_entries;
  std::vector<QPointer<QObject>> m_watched;  // observers whose destruction removes them
  quint64 m_next = 1;
};

}  // namespace lumo
