#include "core/MyRequest.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/GloablConfig.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

MyRequest::MyRequest(const QUrl& url, QObject* parent) : lumo::FormRequest(url, parent) {}

namespace {
// The API base without trailing slashes, so that a base written as
// "http://host/" still gives "http://host/api/...".
QString apiBase() {
  QString base = lumo::Settings::instance().apiBase();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}
}  // namespace

QUrl MyRequest::interfaceUrl(const QString& interfaceName) {
  // Every request parses one of a few dozen addresses: each is parsed once
  // per API base.
  thread_local QString cachedBase;
  thread_local QHash<QString, QUrl> cached;
  const QString base = apiBase();
  if (base != cachedBase) {
    cached.clear();
    cachedBase = base;
  }
  auto it = cached.constFind(interfaceName);
  if (it == cached.cend()) {
    if (cached.size() >= 256) cached.clear();  // names come from the program, but keep it bounded
    it = cached.insert(interfaceName,
                       QUrl(base + QStringLiteral("/api/") + interfaceName + QStringLiteral("/interface")));
  }
  return *it;
}

QUrl MyRequest::uploadUrl() { return QUrl(apiBase() + QStringLiteral("/file/upload/headimage")); }

void MyRequest::addPostValue_forKey(const QString& value, const QString& key) {
  if (value.isNull() || key.isNull()) return;
  m_mydic.insert(key, value);
  addField(key, value);
}

void MyRequest::addPostValue_forKey(const lumo::JsonValue& value, const QString& key) {
  if (!value.isPresent()) return;
  // A number from an answer goes back as it came ("100.00" stays "100.00").
  addPostValue_forKey(value.isNumber() ? value.lexical() : value.toText(), key);
}

void MyRequest::addCommonFields(bool forUpload) {
  GloablConfig* config = GloablConfig::shared();
  // An unknown value (empty) is left out of the form and of the signature.
  auto known = [](const QString& v) { return v.isEmpty() ? QString() : v; };
  const QString vendor = known(lumo::device::identifierForVendor());
  auto add = [this](const QString& key, const QString& value) { addPostValue_forKey(value, key); };
  add(QStringLiteral("c"), QStringLiteral("2"));
  add(QStringLiteral("ch"), QStringLiteral("1"));
  add(QStringLiteral("imei"), vendor);
  add(QStringLiteral("t"), vendor);
  add(QStringLiteral("v"), known(config->appVersion));
  add(QStringLiteral("osv"), known(config->systemVersion));
  add(QStringLiteral("format"), QStringLiteral("json"));
  add(QStringLiteral("pm"), known(config->modelName));
  add(QStringLiteral("pf"), QStringLiteral("apple"));
  add(QStringLiteral("pi"), !forUpload && m_isStatic ? QStringLiteral("1") : QStringLiteral("0"));
  add(QStringLiteral("ui"), known(config->userId));
  // The same MD5 as GloablConfig::md5, from Qt: the launch's first requests
  // are signed before the first frame, which needs nothing else of libcrypto.
  addField(QStringLiteral("sign"),
           QString::fromLatin1(QCryptographicHash::hash(getSign().toUtf8(), QCryptographicHash::Md5).toHex()));
}

QString MyRequest::signText(const QMap<QString, QString>& fields) {
  // Signed on every request: sort the entries themselves, build the text once.
  std::vector<QMap<QString, QString>::const_iterator> entries;
  entries.reserve(size_t(fields.size()));
  qsizetype length = 0;
  bool folds = false;  // a name that case folding changes or may change
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    entries.push_back(it);
    length += it.key().size() + it.value().size();
    for (const QChar c : it.key()) folds = folds || c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z');
  }
  // Names of ASCII without capitals fold to themselves: the map's own order
  // is then the folded order.
  if (folds) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      const int c = a.key().compare(b.key(), Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a.key() < b.key();
    });
  }
  QString text;
  text.reserve(length);
  for (const auto& it : entries) {
    text += it.key();
    text += it.value();
  }
  return text;
}

QString MyRequest::getSign() const { return signText(m_mydic); }

void MyRequest::addCommonFieldsAndSign(bool forUpload) {
  if (m_signed) return;
  m_signed = true;
  addCommonFields(forUpload);
}

void MyRequest::startAsynchronous() {
  // A request starts once: a second call must not add the common fields again.
  if (isStarted() || isCancelled()) return;
  addCommonFieldsAndSign(false);
  start();
}

void MyRequest::startUpload() {
  if (isStarted() || isCancelled()) return;
  addCommonFieldsAndSign(true);
  setTimeoutMs(20000);
  start();
}

void MyRequest::setDidFinishSelector(std::function<void(MyRequest*)> fn) {
  setFinishedCallback([fn = std::move(fn)](lumo::FormRequest* r) { fn(static_cast<MyRequest*>(r)); });
}

void MyRequest::setDidFailSelector(std::function<void(MyRequest*)> fn) {
  setFailedCallback([fn = std::move(fn)](lumo::FormRequest* r) { fn(static_cast<MyRequest*>(r)); });
}

void MyRequest::clearDelegatesAndCancel() { cancel(); }

std::optional<Envelope> Envelope::read(const QByteArray& bytes, const QString& what) {
  auto doc = lumo::JsonValue::parse(bytes);
  if (!doc || !doc->isObject()) {
    lumo::systemLog(
        QStringLiteral("answer is not a JSON object%1").arg(what.isEmpty() ? QString() : QStringLiteral(": ") + what));
    return std::nullopt;
  }
  Envelope e;
  e.body = *doc;
  // Clamped into int, so that a large value never wraps round to 0 (success);
  // a `result` that is no number at all (an array, an object, 1e999) is a
  // failure too.
  const auto result = (*doc)["result"].readableInteger();
  e.result = result ? static_cast<int>(
                          std::clamp<qint64>(*result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                    : Envelope::kUnreadableResult;
  e.message = (*doc)["message"].toText();
  return e;
}

std::optional<Envelope> Envelope::read(const lumo::FormRequest* request) {
  if (!request) return std::nullopt;
  return read(request->responseData(), request->url().path());
}
