#pragma once
// The cloud place search: radius searches in a table of places kept by an
// outside service (the place-search setting names its address; the sandbox
// answers on this machine).
//
// A search is a form POST of
//   key       the service key (setApiKey, before the first search)
//   table     the table identifier
//   keywords  the words to look for
//   center    "latitude,longitude"
//   radius    metres
//   page, limit  only when given (otherwise the service's defaults)
// answered with {"status": 1, "count": n, "places": [{"name", "address",
// "location": {"latitude", "longitude"}}]}, or {"status": 0, "info": why}.
//
// Searches may overlap: nothing is merged or cancelled, and answers reach the
// delegate in the order they arrive, on the main thread. A search client that
// is destroyed calls nothing more.
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/kits/MapKit.h"

namespace lumo::map {

struct CloudPlace {
  QString name;
  QString address;
  Coordinate location;
};

struct CloudSearchAroundRequest {
  QString tableId;
  QString keywords;
  Coordinate center;
  int radius = 3000;
  int page = 0;      // 0: not sent
  int pageSize = 0;  // 0: not sent
};

class CloudSearch;

class CloudSearchDelegate {
 public:
  virtual ~CloudSearchDelegate() = default;
  virtual void onCloudSearchDone(const CloudSearchAroundRequest&, const QList<CloudPlace>&) {}
  // A transport failure, an answer that is not the service's, or a refusal.
  virtual void onCloudSearchFailed(const CloudSearchAroundRequest&, const QString& /*why*/) {}
};

class CloudSearch : public QObject {
  Q_OBJECT
 public:
  static void setApiKey(const QString& key);
  static QString apiKey();

  explicit CloudSearch(QObject* parent = nullptr);
  void setDelegate(CloudSearchDelegate* d) { m_delegate = d; }
  void searchAround(const CloudSearchAroundRequest& request);
  // Searches sent and not yet answered.
  int pendingCount() const { return m_pending; }

  // Reads an answer's places; nothing (and why) for an answer that is not the
  // service's or a refusal.
  static std::optional<QList<CloudPlace>> parseAnswer(const QByteArray& body, QString* why = nullptr);

 private:
  CloudSearchDelegate* m_delegate = nullptr;
  int m_pending = 0;
};

}  // namespace lumo::map
