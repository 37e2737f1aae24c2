#pragma once
// A small fixture for checks of the sandbox's answers: the server on a
// loopback port, on the tests' fixed day, and signed interface calls over
// real HTTP. (The signature itself is checked in test_sandbox.cpp against
// the client's rule written out there.)
#include <gtest/gtest.h>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <initializer_list>
#include <utility>

#include "sandbox/SandboxServer.h"
#include "sandbox/SandboxWire.h"
#include "tests/common/TestDay.h"

class SandboxCallTest : public ::testing::Test {
 protected:
  using Fields = QList<QPair<QString, QString>>;

  void SetUp() override {
    server.setToday(testday::today());
    ASSERT_NE(server.listen(), 0);
  }

  // The interface's answer to the fields (and `ui`), signed, with the common fields.
  QJsonObject call(const QString& iface, Fields fields, const QString& ui = {}) {
    fields << qMakePair(QStringLiteral("c"), QStringLiteral("2"))
           << qMakePair(QStringLiteral("ch"), QStringLiteral("1"))
           << qMakePair(QStringLiteral("format"), QStringLiteral("json"))
           << qMakePair(QStringLiteral("pf"), QStringLiteral("apple"))
           << qMakePair(QStringLiteral("pi"), QStringLiteral("0"));
    if (!ui.isEmpty()) fields << qMakePair(QStringLiteral("ui"), ui);
    fields << qMakePair(QStringLiteral("sign"), sandbox::md5HexUtf8(sandbox::signatureText(fields)));
    QByteArray body;
    for (const auto& f : fields) {
      if (!body.isEmpty()) body += '&';
      body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    QNetworkRequest req(QUrl(server.baseUrl() + QStringLiteral("/api/%1/interface").arg(iface)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = nam.post(req, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);  // guard against a hang only
    if (!reply->isFinished()) loop.exec();
    EXPECT_TRUE(reply->isFinished()) << iface.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
  }

  static Fields fields(std::initializer_list<std::pair<const char*, QString>> list) {
    Fields out;
    for (const auto& [k, v] : list) out << qMakePair(QString::fromUtf8(k), v);
    return out;
  }

  sandbox::SandboxServer server;
  QNetworkAccessManager nam;
};
