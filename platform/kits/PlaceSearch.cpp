/*
 * Sends radius searches to the cloud place service and turns its JSON answers into places. The
 * service key is one process-wide string, shared by every search client. searchAround builds a
 * form post from the request and counts it as pending. The reply is then either parsed by
 * parseAnswer or reported as a transport failure. Both paths decrement the count before checking
 * for a delegate, so pendingCount stays right even when no delegate is set.
 */
#include "platform/kits/PlaceSearch.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/network/HttpClient.h"

namespace lumo::map {

namespace {
QString& key() {
  static QString k;
  return k;
}
// Fixed notation with six decimals, for example 39.9 becomes 39.900000, so the center never goes
// out in exponent form.
QString number(double v) { return QString::number(v, 'f', 6); }
}  // namespace

void CloudSearch::setApiKey(const QString& k) { key() = k; }
QString CloudSearch::apiKey() { return key(); }

CloudSearch::CloudSearch(QObject* parent) : QObject(parent) {}

std::optional<QList<CloudPlace>> CloudSearch::parseAnswer(const QByteArray& body, QString* why) {
  const auto doc = JsonValue::parse(body);
  if (!doc || !doc->isObject()) {
    if (why) *why = QStringLiteral("not an answer of the search service");
    return std::nullopt;
  }
  // Anything but status 1, including a missing status, is a refusal, with the service's info text
  // as the reason.
  if ((*doc)["status"].toInteger() != 1) {
    if (why) *why = (*doc)["info"].toText();
    return std::nullopt;
  }
  QList<CloudPlace> places;
  for (const JsonValue& p : (*doc)["places"].elements()) {
    const JsonValue& loc = p["location"];
    if (!loc["latitude"].isNumber() || !loc["longitude"].isNumber()) continue;  // a place needs a location
    places.append({p["name"].toText(), p["address"].toText(),
                   Coordinate{loc["latitude"].toDouble(), loc["longitude"].toDouble()}});
  }
  return places;
}

void CloudSearch::searchAround(const CloudSearchAroundRequest& request) {
  auto* r = new FormRequest(QUrl(Settings::instance().placeSearch()), this);
  r->addField(QStringLiteral("key"), apiKey());
  r->addField(QStringLiteral("table"), request.tableId);
  r->addField(QStringLiteral("keywords"), request.keywords);
  r->addField(QStringLiteral("center"),
              number(request.center.latitude) + QLatin1Char(',') + number(request.center.longitude));
  r->addField(QStringLiteral("radius"), QString::number(request.radius));
  // A page or pageSize of zero or less is left out, so the service applies its own defaults.
  if (request.page > 0) r->addField(QStringLiteral("page"), QString::number(request.page));
  if (request.pageSize > 0) r->addField(QStringLiteral("limit"), QString::number(request.pageSize));
  ++m_pending;
  // The request is captured by value, so the delegate gets the request this answer belongs to even
  // when searches overlap.
  r->setFinishedCallback([this, request](FormRequest* done) {
    --m_pending;
    done->deleteLater();
    QString why;
    const auto places = parseAnswer(done->responseData(), &why);
    // An answer with any HTTP status comes here. A body that is not the service's JSON ends in
    // onCloudSearchFailed with parseAnswer's reason.
    if (!m_delegate) return;
    if (places)
      m_delegate->onCloudSearchDone(request, *places);
    else
      m_delegate->onCloudSearchFailed(request, why);
  });
  r->setFailedCallback([this, request](FormRequest* done) {
    --m_pending;
    done->deleteLater();
    systemLog(QStringLiteral("place search: failed, %1").arg(done->errorString()));
    if (m_delegate) m_delegate->onCloudSearchFailed(request, done->errorString());
  });
  r->start();
}

}  // namespace lumo::map
