#pragma once
// The shapes of the sandbox's JSON answers, shared by the files that answer
// the interfaces of each area.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "sandbox/SandboxServer.h"

namespace sandbox {

inline const QByteArray kJsonType = "application/json; charset=utf-8";

inline QByteArray toBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// `result` 0 with the message and the interface's own keys.
inline QByteArray ok(const QString& message, QJsonObject extra = {}) {
  extra.insert(QStringLiteral("result"), 0);
  extra.insert(QStringLiteral("message"), message);
  return toBody(extra);
}

inline QByteArray fail(const QString& message, int result = SandboxServer::kResultFailed) {
  return toBody({{QStringLiteral("result"), result}, {QStringLiteral("message"), message}});
}

inline QByteArray notLoggedIn() {
  return fail(QStringLiteral("登录已失效，请重新登录"), SandboxServer::kResultNotLoggedIn);
}

// A text, or null for an empty one.
inline QJsonValue textOrNull(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

}  // namespace sandbox
