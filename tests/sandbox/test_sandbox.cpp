// The sandbox server, driven over real HTTP on a loopback port.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "sandbox/SandboxServer.h"
#include "tests/common/TestDay.h"

using sandbox::Recorded;
using sandbox::SandboxServer;
using Fields = QList<QPair<QString, QString>>;

namespace {

// Lower-case hex MD5 of the text's UTF-8 bytes; the password hashes, trade-password hashes and
// signs in these tests all take this form.
QString md5(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The client's rule, written here independently of the server: last value per
// name, names ordered by their lower-case form, then plainly.
QString signOf(const Fields& fields) {
  // QMap::insert replaces an existing name's value, so a name sent twice keeps its last value:
  // {a=1, b=2, a=3} gives "a3b2".
  QMap<QString, QString> last;
  for (const auto& f : fields) last.insert(f.first, f.second);
  QStringList names = last.keys();
  // Names are ordered by their lower-case form and, when two fold alike, by plain UTF-16
  // comparison: for b, a and A the folded forms are b, a, a, the tie goes to A (0x41 is below
  // 0x61), so the order is A, a, b and the text "Azaybx".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const QString la = a.toLower(), lb = b.toLower();
    return la != lb ? la < lb : a < b;
  });
  QString text;
  // Names and values are joined with no separator, so c=2 and ch=1 give "c2ch1"; the sign field is
  // never part of the text because signedFields computes it before appending it.
  for (const auto& n : names) text += n + last.value(n);
  return md5(text);
}

// Names and values are percent-encoded, so spaces, '+', '&' and '=' inside a value reach the
// server intact; fields go in list order with repeats kept.
QByteArray formBody(const Fields& fields) {
  QByteArray body;
  for (const auto& f : fields) {
    if (!body.isEmpty()) body += '&';
    body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
  }
  return body;
}

// The common fields follow the caller's own, so a caller's field with one of these names is sent
// twice and signOf covers the later, common value; ui is added only when given, so a call without
// it carries no ui field at all.
Fields withCommon(Fields fields, const QString& ui = {}) {
  fields << qMakePair(QStringLiteral("c"), QStringLiteral("2")) << qMakePair(QStringLiteral("ch"), QStringLiteral("1"))
         << qMakePair(QStringLiteral("format"), QStringLiteral("json"))
         << qMakePair(QStringLiteral("pf"), QStringLiteral("apple"))
         << qMakePair(QStringLiteral("pi"), QStringLiteral("0"));
  if (!ui.isEmpty()) fields << qMakePair(QStringLiteral("ui"), ui);
  return fields;
}

// The sign is computed over the fields without itself and appended last.
Fields signedFields(const Fields& fields) {
  Fields out = fields;
  out << qMakePair(QStringLiteral("sign"), signOf(fields));
  return out;
}

// One reply's outcome: error and status come from Qt, status being 0 when no HTTP answer arrived,
// and json() is an empty object for a body that is not a JSON object.
struct Answer {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;
  QByteArray body;
  QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
  // toInt(-1) gives -1 when result is absent or not a JSON number, so an answer whose result is
  // the text "0" reads as -1, not 0.
  int result() const { return json().value(QStringLiteral("result")).toInt(-1); }
  QString message() const { return json().value(QStringLiteral("message")).toString(); }
};

// Each test gets its own server, listening on a loopback port (listen gives 0 on failure) and set
// to the tests' fixed day, and its own network manager.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setToday(testday::today());
    ASSERT_NE(server.listen(), 0);
  }

  // Runs a local event loop until the reply finishes, with 15 seconds as the only bound, so the
  // test waits without blocking event delivery.
  Answer wait(QNetworkReply* reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);  // guard against a hang only
    if (!reply->isFinished()) loop.exec();
    EXPECT_TRUE(reply->isFinished());
    // The body is read only while the reply is still open; the reply is released with deleteLater
    // because the manager created it.
    Answer a{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
             reply->isOpen() ? reply->readAll() : QByteArray()};
    reply->deleteLater();
    return a;
  }

  // A positive timeoutMs sets Qt's transfer timeout, after which Qt aborts the transfer with
  // OperationCanceledError; 0 leaves Qt's default in place.
  Answer postBody(const QString& path, const QByteArray& body, int timeoutMs = 0) {
    QNetworkRequest req(QUrl(server.baseUrl() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    if (timeoutMs > 0) req.setTransferTimeout(timeoutMs);
    return wait(nam.post(req, body));
  }

  // A correctly signed form with the common fields.
  Answer call(const QString& iface, const Fields& own = {}, const QString& ui = {}) {
    // The path names the interface as /api/<iface>/interface, and the server records that segment
    // as the request's interface.
    return postBody(QStringLiteral("/api/%1/interface").arg(iface), formBody(signedFields(withCommon(own, ui))));
  }

  // Used for any address an answer hands back, such as pages, tiles, icons and avatars.
  Answer get(const QString& url) { return wait(nam.get(QNetworkRequest(QUrl(url)))); }

  // The avatar upload as the client sends it: signed text parts and the file part "ID_A".
  Answer upload(const QByteArray& picture, const Fields& fields) {
    // The text fields go as separate form-data parts in list order and the picture as the last
    // part, named ID_A; the sign inside fields was computed over the text fields alone.
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
      QHttpPart part;
      part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
      part.setBody(value.toUtf8());
      multi->append(part);
    }
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"ID_A\"; filename=\"testhead.jpg\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    file.setBody(picture);
    multi->append(file);
    QNetworkReply* reply = nam.post(QNetworkRequest(QUrl(server.baseUrl() + "/file/upload/headimage")), multi);
    // Parenting the multipart to the reply keeps it alive for the whole upload and frees it with
    // the reply, which wait releases.
    multi->setParent(reply);
    return wait(reply);
  }

  SandboxServer server;
  QNetworkAccessManager nam;
};

// Builds fields from UTF-8 literals, keeping their order and repeats.
Fields f(std::initializer_list<std::pair<const char*, const char*>> list) {
  Fields out;
  for (const auto& [k, v] : list) out << qMakePair(QString::fromUtf8(k), QString::fromUtf8(v));
  return out;
}

// MD5 hex of sandbox::kPassword, the password hash the seeded customers log in with.
const QString kAbc123 = md5(QString(sandbox::kPassword));

}  // namespace

// A signed form is answered 200 with result 0 and recorded with its fields decoded, in the order
// sent and with the sign, the interface taken from the path and signOk set.
TEST_F(SandboxTest, SignedFormIsAnsweredAndRecordedInOrder) {
  const Fields sent = signedFields(withCommon(f({{"mobile", sandbox::kZhangMobile}})));
  const Answer a = postBody(QStringLiteral("/api/AccessIn/interface"), formBody(sent));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.result(), 0);
  // The action is 1 for this registered mobile; an unknown mobile gives 0, as the registration
  // test shows.
  EXPECT_EQ(a.json().value(QStringLiteral("action")).toInt(), 1);

  // The one request of this test left exactly one record.
  ASSERT_EQ(server.requests().size(), 1);
  const Recorded r = server.requests().first();
  EXPECT_EQ(r.path, QStringLiteral("/api/AccessIn/interface"));
  EXPECT_EQ(r.interface, QStringLiteral("AccessIn"));
  EXPECT_EQ(r.fields, sent);
  EXPECT_TRUE(r.signOk);
  EXPECT_EQ(server.countFor(QStringLiteral("AccessIn")), 1);
}

// Three kinds of bad sign are refused with kResultSignFailed, and the record of each keeps signOk
// false.
TEST_F(SandboxTest, BadOrMissingSignIsRefused) {
  Fields fields = withCommon(f({{"mobile", sandbox::kZhangMobile}}));
  QString sign = signOf(fields);
  // The first hex digit is swapped for another ('0' becomes '1', anything else '0'), so the sign
  // stays 32 hex digits but cannot match.
  sign[0] = sign[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  const Answer bad = postBody(QStringLiteral("/api/AccessIn/interface"),
                              formBody(Fields(fields) << qMakePair(QStringLiteral("sign"), sign)));
  EXPECT_EQ(bad.result(), SandboxServer::kResultSignFailed);
  EXPECT_EQ(bad.message(), QStringLiteral("签名校验失败"));
  // A refused request gets none of the interface's own fields; QJsonObject::value gives Undefined
  // for an absent key.
  EXPECT_EQ(bad.json().value(QStringLiteral("action")), QJsonValue::Undefined);

  // Upper-case hex is not the lower-case hex the protocol asks for.
  const Answer upper =
      postBody(QStringLiteral("/api/AccessIn/interface"),
               formBody(Fields(fields) << qMakePair(QStringLiteral("sign"), signOf(fields).toUpper())));
  EXPECT_EQ(upper.result(), SandboxServer::kResultSignFailed);

  // The same fields sent with no sign at all.
  const Answer none = postBody(QStringLiteral("/api/AccessIn/interface"), formBody(fields));
  EXPECT_EQ(none.result(), SandboxServer::kResultSignFailed);
  for (const Recorded& r : server.requests()) EXPECT_FALSE(r.signOk);
}

// The signature text of each case is written out by hand.
TEST_F(SandboxTest, SignatureCoversLastValuesInFoldedNameOrder) {
  struct Case {
    Fields fields;
    const char* text;
  };
  // Worked example for the folded order: "Ab" folds to "ab" and "a_b" stays "a_b"; '_' (0x5F) is
  // below 'b' (0x62), so a_b comes first and the text is "a_b2Ab1".
  const Case cases[] = {
      {f({{"mobile", sandbox::kZhangMobile}, {"ch", "1"}, {"c", "2"}}), "c2ch1mobile13800138000"},
      {f({{"a", "1"}, {"b", "2"}, {"a", "3"}}), "a3b2"},    // repeated name: last value
      {f({{"b", "x"}, {"a", "y"}, {"A", "z"}}), "Azaybx"},  // case tie: plain order
      {f({{"Ab", "1"}, {"a_b", "2"}}), "a_b2Ab1"},          // folded to lower case
      {f({{"osv", "9"}, {"pm", "m"}, {"pf", "apple"}, {"pi", "0"}}), "osv9pfapplepi0pmm"},
      {f({{"real_name", "张 伟+&=%"}, {"v", ""}}), "real_name张 伟+&=%v"},  // values as they are, UTF-8
      {f({{"Éz", "1"}, {"éa", "2"}}), "éa2Éz1"},                            // case folded beyond ASCII
  };
  // Only the record is checked: About's answer does not matter here, since signOk tells whether
  // the server's text matched the one written out.
  for (const Case& c : cases) {
    Fields body = c.fields;
    body << qMakePair(QStringLiteral("sign"), md5(QString::fromUtf8(c.text)));
    // Clearing first makes the single record this case's own.
    server.clearRequests();
    postBody(QStringLiteral("/api/About/interface"), formBody(body));
    ASSERT_EQ(server.requests().size(), 1);
    const Recorded r = server.requests().first();
    EXPECT_TRUE(r.signOk) << c.text;
    // The recorded fields equal the sent ones exactly, showing that values with spaces, '+', '&',
    // '=', '%' and UTF-8 survive encoding and decoding.
    EXPECT_EQ(r.fields, body) << c.text;
  }
}

// A raw body: '+' decodes to a space and %2B to '+', an empty value and a bare name without '='
// are kept as empty values, a repeated name keeps both entries in order, and value() returns the
// later one.
TEST_F(SandboxTest, FormDecodingAndFieldHelper) {
  postBody(QStringLiteral("/api/About/interface"), "k=a+b%2Bc&empty=&k=%E5%BC%A0&bare");
  const Recorded r = server.requests().first();
  EXPECT_EQ(r.fields, f({{"k", "a b+c"}, {"empty", ""}, {"k", "张"}, {"bare", ""}}));
  EXPECT_EQ(r.value(QStringLiteral("k")), QStringLiteral("张"));
  // has and value tell an empty field from an absent one: an empty field's value is an empty but
  // non-null QString, an absent field's a null QString.
  EXPECT_TRUE(r.has(QStringLiteral("empty")));
  EXPECT_FALSE(r.value(QStringLiteral("empty")).isNull());
  EXPECT_FALSE(r.has(QStringLiteral("ui")));
  EXPECT_TRUE(r.value(QStringLiteral("ui")).isNull());
}

// An override replaces the interface's answer for its count of calls, or for every call when no
// count is given.
TEST_F(SandboxTest, OverridesReplaceTheAnswerForTheirCount) {
  server.answerJson(QStringLiteral("About"), R"({"result":"0","hotline":"110"})");
  // The body is compared byte for byte, since result() would read the text "0" in it as -1.
  EXPECT_EQ(call(QStringLiteral("About")).body, QByteArray(R"({"result":"0","hotline":"110"})"));
  // Without a count the override also answers this second call.
  EXPECT_EQ(call(QStringLiteral("About")).json().value(QStringLiteral("hotline")).toString(), QStringLiteral("110"));

  // failWith answers result -25 with the given message, once.
  server.failWith(QStringLiteral("About"), -25, QStringLiteral("交易密码错误"), 1);
  const Answer failed = call(QStringLiteral("About"));
  EXPECT_EQ(failed.result(), -25);
  EXPECT_EQ(failed.message(), QStringLiteral("交易密码错误"));
  EXPECT_EQ(call(QStringLiteral("About")).json().value(QStringLiteral("hotline")).toString(),
            QStringLiteral("400-820-1234"));  // count used up: the normal answer

  // The non-JSON override answers with status 502 and an HTML page, so a client sees both an error
  // status and a body that is no JSON.
  server.answerNonJson(QStringLiteral("About"));
  const Answer html = call(QStringLiteral("About"));
  EXPECT_EQ(html.status, 502);  // an error status that still carries its page
  EXPECT_TRUE(html.body.contains("<html>"));
  EXPECT_TRUE(QJsonDocument::fromJson(html.body).isNull());

  // An override answers even a badly signed request; the record still tells.
  server.failWith(QStringLiteral("Login"), 7, QStringLiteral("维护中"));
  // This body is unsigned and lacks the common fields, yet the override answers it.
  EXPECT_EQ(postBody(QStringLiteral("/api/Login/interface"), "username=1").result(), 7);
  EXPECT_FALSE(server.requestsFor(QStringLiteral("Login")).last().signOk);

  // clearOverrides removes every override at once, the non-JSON About and the Login failure both,
  // though neither had a count left to run out.
  server.clearOverrides();
  EXPECT_EQ(call(QStringLiteral("About")).result(), 0);
  EXPECT_EQ(call(QStringLiteral("Login"), f({{"username", sandbox::kZhangMobile}, {"password", "x"}})).message(),
            QStringLiteral("密码错误"));
}

// With a 5-second delay and a 100 ms client timeout, Qt aborts first, so the reply is cancelled
// and carries no body.
TEST_F(SandboxTest, DelayedAnswerOutlastsAShortClientTimeOutAndArrivesOtherwise) {
  server.delayAnswer(QStringLiteral("About"), 5000, 1);
  const Answer late =
      postBody(QStringLiteral("/api/About/interface"), formBody(signedFields(withCommon({}))), /*timeoutMs=*/100);
  EXPECT_EQ(late.error, QNetworkReply::OperationCanceledError);
  EXPECT_TRUE(late.body.isEmpty());

  // A delay without a count stays in force and combines with the failure override; countFor counts
  // both About requests, the cancelled one included, so 2.
  server.delayAnswer(QStringLiteral("About"), 20);
  server.failWith(QStringLiteral("About"), 3, QStringLiteral("稍后再试"));  // delays combine with answers
  EXPECT_EQ(call(QStringLiteral("About")).result(), 3);
  EXPECT_EQ(server.countFor(QStringLiteral("About")), 2);
}

// Dropping the connection after the request is read gives the client RemoteHostClosedError and no
// body, while the record shows a well-signed request.
TEST_F(SandboxTest, DroppedConnectionGivesNoAnswer) {
  server.dropConnection(QStringLiteral("Me"), 1);
  const Answer a = call(QStringLiteral("Me"), {}, QString::number(sandbox::kZhangId));
  EXPECT_EQ(a.error, QNetworkReply::RemoteHostClosedError);
  EXPECT_TRUE(a.body.isEmpty());
  EXPECT_EQ(server.countFor(QStringLiteral("Me")), 1);  // one client request, one failure
  EXPECT_TRUE(server.requestsFor(QStringLiteral("Me")).first().signOk);
  EXPECT_EQ(call(QStringLiteral("Me"), {}, QString::number(sandbox::kZhangId)).result(), 0);  // count used up

  // Closed before any byte: a body Qt can rewind (a QByteArray) is sent again
  // by Qt itself and reaches the normal answer, the double submission that the
  // client's own requests must not make.
  server.clearRequests();
  server.dropConnection(QStringLiteral("Me"), 1, SandboxServer::Drop::BeforeAnyByte);
  EXPECT_EQ(call(QStringLiteral("Me"), {}, QString::number(sandbox::kZhangId)).result(), 0);
  // Qt's own resend reaches the server as a second request, so one call() leaves two records.
  EXPECT_EQ(server.countFor(QStringLiteral("Me")), 2);
}

// The picture is 3006 bytes (4 + 3000 + 2); with ui set, the signed text parts are all the sign
// covers.
TEST_F(SandboxTest, AvatarUploadKeepsTheFileOutOfTheSign) {
  const QByteArray picture = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, '\x5a') + "\xff\xd9";
  const Fields fields = signedFields(withCommon({}, QString::number(sandbox::kZhangId)));
  const Answer a = upload(picture, fields);
  EXPECT_EQ(a.result(), 0);

  // The upload is recorded under kUploadInterface with its text fields exactly as sent and the
  // file's bytes apart in fileBytes; signOk being true shows the file part was left out of the
  // sign.
  const Recorded r = server.requestsFor(QString::fromLatin1(SandboxServer::kUploadInterface)).first();
  EXPECT_EQ(r.path, QStringLiteral("/file/upload/headimage"));
  EXPECT_EQ(r.fields, fields);
  EXPECT_EQ(r.fileBytes, picture);
  EXPECT_TRUE(r.signOk);

  // The next Me names the new picture, and the sandbox serves it.
  const QString address =
      call(QStringLiteral("Me"), {}, QString::number(sandbox::kZhangId)).json().value("headimage").toString();
  // The headimage address from Me equals the one the upload answered, and fetching it returns the
  // uploaded bytes unchanged.
  EXPECT_EQ(address, a.json().value(QStringLiteral("headimage")).toString());
  EXPECT_EQ(get(address).body, picture);
}

// Each key's answer holds a resources array whose first entry's resource_url lies under the
// server's /pages/, and that page is served with more than 100 bytes.
TEST_F(SandboxTest, StaticResourcesPointAtServedPages) {
  const char* keys[] = {"ZP_REG_HTML_ZCXY",  "ZP_BANK_HTML_BGXY",  "ZP_BANK_HTML_ZCXY", "ZP_ME_HTML_HELP",
                        "ZP_BILL_HTML_HKSM", "ZP_INDEX_HTML_SYSM", "ZP_POS_IMAGE_INDEX"};
  for (const char* key : keys) {
    const Answer a = call(QStringLiteral("StaticResource"), f({{"resource_type", key}}));
    const QString url = a.json()
                            .value(QStringLiteral("resources"))
                            .toArray()
                            .first()
                            .toObject()
                            .value(QStringLiteral("resource_url"))
                            .toString();
    ASSERT_TRUE(url.startsWith(server.baseUrl() + "/pages/")) << key;
    const Answer page = get(url);
    EXPECT_EQ(page.status, 200) << key;
    EXPECT_GT(page.body.size(), 100) << key;
  }
  // An unknown resource key is a plain failure, an unknown page is 404, and an unknown interface
  // gets its own result code and message.
  EXPECT_EQ(call(QStringLiteral("StaticResource"), f({{"resource_type", "ZP_NOPE"}})).result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(get(server.baseUrl() + "/pages/nope.html").status, 404);
  EXPECT_EQ(call(QStringLiteral("Launcherx")).result(), SandboxServer::kResultUnknownInterface);
  EXPECT_EQ(call(QStringLiteral("Launcherx")).message(), QStringLiteral("未知接口"));
}

// Verify accepts these six purposes for an unregistered mobile, and refuses SMS_LOGIN and a
// request without mobile.
TEST_F(SandboxTest, VerifyChecksNumberAndPurpose) {
  for (const char* bstype : {"SMS_REG", "SMS_BCARD", "SMS_AMOBILE", "SMS_CZJYMM", "SMS_CZDLMM", "SMS_DLSBJY"})
    EXPECT_EQ(call(QStringLiteral("Verify"), f({{"mobile", "13600136000"}, {"bstype", bstype}})).result(), 0) << bstype;
  EXPECT_EQ(call(QStringLiteral("Verify"), f({{"mobile", "13600136000"}, {"bstype", "SMS_LOGIN"}})).result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(call(QStringLiteral("Verify"), f({{"bstype", "SMS_REG"}})).result(), SandboxServer::kResultFailed);
}

// AccessIn tells an unknown mobile (action 0) from a registered one (action 1) and refuses this
// other number; Reg needs the right code and succeeds once.
TEST_F(SandboxTest, RegisterThenLogIn) {
  const QString mobile = QStringLiteral("13600136000");
  EXPECT_EQ(call(QStringLiteral("AccessIn"), {{QStringLiteral("mobile"), mobile}}).json().value("action").toInt(-1), 0);
  EXPECT_EQ(call(QStringLiteral("AccessIn"), f({{"mobile", "12345678901"}})).result(), SandboxServer::kResultFailed);

  // randcode is the last field so that good.last() below replaces just it with kSmsCode.
  const Fields reg{{QStringLiteral("mobile"), mobile},
                   {QStringLiteral("real_name"), QStringLiteral("赵磊")},
                   {QStringLiteral("password"), kAbc123},
                   {QStringLiteral("idcard_no"), QStringLiteral("110105198806054219")},
                   {QStringLiteral("randcode"), QStringLiteral("654321")}};
  const Answer wrongCode = call(QStringLiteral("Reg"), reg);
  EXPECT_EQ(wrongCode.message(), QStringLiteral("验证码错误"));
  // A refused registration leaves no customer behind.
  EXPECT_FALSE(server.isRegistered(mobile));

  Fields good = reg;
  good.last().second = QString::fromLatin1(SandboxServer::kSmsCode);
  EXPECT_EQ(call(QStringLiteral("Reg"), good).result(), 0);
  EXPECT_TRUE(server.isRegistered(mobile));
  // The same mobile cannot register a second time.
  EXPECT_EQ(call(QStringLiteral("Reg"), good).result(), SandboxServer::kResultFailed);  // already registered
  EXPECT_EQ(call(QStringLiteral("AccessIn"), {{QStringLiteral("mobile"), mobile}}).json().value("action").toInt(-1), 1);

  // The hash of a different password is refused as a wrong password.
  const Answer wrong = call(QStringLiteral("Login"),
                            {{QStringLiteral("username"), mobile}, {QStringLiteral("password"), md5("abc124")}});
  EXPECT_EQ(wrong.result(), SandboxServer::kResultFailed);
  EXPECT_EQ(wrong.message(), QStringLiteral("密码错误"));

  // A fresh customer's user object: id as a JSON number equal to the server's id text, buyable and
  // devable as the texts "0", and no headimage key.
  const QJsonObject user =
      call(QStringLiteral("Login"), {{QStringLiteral("username"), mobile}, {QStringLiteral("password"), kAbc123}})
          .json()
          .value("user")
          .toObject();
  EXPECT_EQ(QString::number(user.value("id").toInt()), server.userIdOf(mobile));
  EXPECT_EQ(user.value("realname").toString(), QStringLiteral("赵磊"));
  EXPECT_EQ(user.value("buyable").toString(), QStringLiteral("0"));
  EXPECT_EQ(user.value("devable").toString(), QStringLiteral("0"));
  EXPECT_FALSE(user.contains("headimage"));
}

// The seeded customers differ: one has id 10086, buyable "1", a credit limit as text and an avatar
// under /pages/; the other has no avatar key and credit_limit present as JSON null.
TEST_F(SandboxTest, SeededCustomersLogIn) {
  const QJsonObject zhang = call(QStringLiteral("Login"), f({{"username", sandbox::kZhangMobile}})
                                                              << qMakePair(QStringLiteral("password"), kAbc123))
                                .json()
                                .value("user")
                                .toObject();
  EXPECT_EQ(zhang.value("id").toInt(), 10086);
  EXPECT_EQ(zhang.value("realname").toString(), QStringLiteral("张伟"));
  EXPECT_EQ(zhang.value("buyable").toString(), QStringLiteral("1"));
  EXPECT_EQ(zhang.value("credit_limit").toString(), QStringLiteral("20000.00"));
  EXPECT_EQ(zhang.value("headimage").toString(), server.baseUrl() + "/pages/avatar.png");

  const QJsonObject wang = call(QStringLiteral("Login"), f({{"username", sandbox::kWangMobile}})
                                                             << qMakePair(QStringLiteral("password"), kAbc123))
                               .json()
                               .value("user")
                               .toObject();
  EXPECT_FALSE(wang.contains("headimage"));
  // isNull holds only for a key present with null; an absent key gives Undefined, which is not
  // null.
  EXPECT_TRUE(wang.value("credit_limit").isNull());
}

// The first login of kLiMobile's customer reports devable "1"; DeviceVerify with an empty code is
// refused and leaves the device unfamiliar, the right code makes it familiar (devable "0"), and
// setDeviceFamiliar(false) brings "1" back.
TEST_F(SandboxTest, UnfamiliarDeviceNeedsTheSmsCode) {
  const Fields login = f({{"username", sandbox::kLiMobile}}) << qMakePair(QStringLiteral("password"), kAbc123);
  EXPECT_EQ(call(QStringLiteral("Login"), login).json().value("user").toObject().value("devable").toString(),
            QStringLiteral("1"));
  EXPECT_EQ(call(QStringLiteral("DeviceVerify"), f({{"mobile", sandbox::kLiMobile}, {"randcode", ""}})).result(),
            SandboxServer::kResultFailed);
  EXPECT_FALSE(server.isDeviceFamiliar(QString(sandbox::kLiMobile)));
  EXPECT_EQ(call(QStringLiteral("DeviceVerify"), f({{"mobile", sandbox::kLiMobile}, {"randcode", sandbox::kSmsCode}}))
                .result(),
            0);
  EXPECT_EQ(call(QStringLiteral("Login"), login).json().value("user").toObject().value("devable").toString(),
            QStringLiteral("0"));

  server.setDeviceFamiliar(QString(sandbox::kLiMobile), false);
  EXPECT_EQ(call(QStringLiteral("Login"), login).json().value("user").toObject().value("devable").toString(),
            QStringLiteral("1"));
}

// BuyPasswordSet works only for a customer without a trade password: kZhangMobile's customer
// already has one, kLiMobile's gets the hash as sent.
TEST_F(SandboxTest, TradePasswordIsSetOnceAndResetWithTheCode) {
  const QString trade = md5(QStringLiteral("654321"));
  const Answer twice = call(QStringLiteral("BuyPasswordSet"), f({{"mobile", sandbox::kZhangMobile}})
                                                                  << qMakePair(QStringLiteral("newpassword"), trade));
  EXPECT_EQ(twice.message(), QStringLiteral("交易密码已设置"));

  EXPECT_FALSE(server.hasTradePassword(QString(sandbox::kLiMobile)));
  EXPECT_EQ(call(QStringLiteral("BuyPasswordSet"), f({{"mobile", sandbox::kLiMobile}})
                                                       << qMakePair(QStringLiteral("newpassword"), trade))
                .result(),
            0);
  EXPECT_TRUE(server.hasTradePassword(QString(sandbox::kLiMobile)));
  // The server keeps the hash text exactly as the client sent it.
  EXPECT_EQ(server.tradePasswordMd5Of(QString(sandbox::kLiMobile)), trade);

  // A reset with a wrong code is refused; with kSmsCode it replaces the stored hash.
  EXPECT_EQ(call(QStringLiteral("BuyPasswordReset"),
                 f({{"mobile", sandbox::kZhangMobile}, {"newpassword", "x"}, {"randcode", "1"}}))
                .result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(
      call(QStringLiteral("BuyPasswordReset"), f({{"mobile", sandbox::kZhangMobile}, {"randcode", sandbox::kSmsCode}})
                                                   << qMakePair(QStringLiteral("newpassword"), trade))
          .result(),
      0);
  EXPECT_EQ(server.tradePasswordMd5Of(QString(sandbox::kZhangMobile)), trade);
}

// PasswordChange needs the current hash as oldpassword; PasswordReset needs the code, "000000"
// being refused and "123456" accepted.
TEST_F(SandboxTest, LoginPasswordChangeAndReset) {
  const QString fresh = md5(QStringLiteral("new_pass1"));
  EXPECT_EQ(call(QStringLiteral("PasswordChange"), f({{"mobile", sandbox::kZhangMobile}, {"oldpassword", "x"}})
                                                       << qMakePair(QStringLiteral("newpassword"), fresh))
                .result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(call(QStringLiteral("PasswordChange"), Fields{{QStringLiteral("mobile"), QString(sandbox::kZhangMobile)},
                                                          {QStringLiteral("oldpassword"), kAbc123},
                                                          {QStringLiteral("newpassword"), fresh}})
                .result(),
            0);
  // The stored login hash is now the new one.
  EXPECT_EQ(server.passwordMd5Of(QString(sandbox::kZhangMobile)), fresh);

  EXPECT_EQ(call(QStringLiteral("PasswordReset"), Fields{{QStringLiteral("mobile"), QString(sandbox::kZhangMobile)},
                                                         {QStringLiteral("newpassword"), kAbc123},
                                                         {QStringLiteral("randcode"), QStringLiteral("000000")}})
                .result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(call(QStringLiteral("PasswordReset"), Fields{{QStringLiteral("mobile"), QString(sandbox::kZhangMobile)},
                                                         {QStringLiteral("newpassword"), kAbc123},
                                                         {QStringLiteral("randcode"), QStringLiteral("123456")}})
                .result(),
            0);
  // After the reset the password hash is back to kAbc123.
  EXPECT_EQ(server.passwordMd5Of(QString(sandbox::kZhangMobile)), kAbc123);
}

TEST_F(SandboxTest, AccountPagesNeedAKnownUserAndKeepAdditions) {
  // Without ui, Me is refused as not logged in.
  EXPECT_EQ(call(QStringLiteral("Me")).result(), SandboxServer::kResultNotLoggedIn);
  const QJsonObject me = call(QStringLiteral("Me"), {}, QString::number(sandbox::kZhangId)).json();
  // The masked mobile keeps the first three and last four digits with four stars between.
  EXPECT_EQ(me.value("mask_mobile").toString(), QStringLiteral("138****8000"));
  EXPECT_EQ(me.value("credit_limit").toString(), QStringLiteral("20000.00"));

  // MeInfo answers only when the id card number matches the customer's; this one differs from the
  // accepted one in its last character.
  EXPECT_EQ(call(QStringLiteral("MeInfo"), f({{"mobile", sandbox::kZhangMobile}, {"idcard_no", "110105198806054210"}}))
                .result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(call(QStringLiteral("MeInfo"), f({{"mobile", sandbox::kZhangMobile}, {"idcard_no", "110105198806054219"}}))
                .json()
                .value("realname")
                .toString(),
            QStringLiteral("张伟"));

  const QString ui = QString::number(sandbox::kLiId);
  // Adding a contact needs the code; the added one is listed after the existing one, masked, and
  // made the default.
  EXPECT_EQ(call(QStringLiteral("AddCustomerContact"), f({{"mobile", "13512345678"}, {"randcode", "1"}}), ui).result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(
      call(QStringLiteral("AddCustomerContact"), f({{"mobile", "13512345678"}, {"randcode", sandbox::kSmsCode}}), ui)
          .result(),
      0);
  const QJsonArray phones = call(QStringLiteral("FindContactList"), {}, ui).json().value("items").toArray();
  // Two contacts: the one the customer already had and the one just added.
  ASSERT_EQ(phones.size(), 2);
  EXPECT_EQ(phones.last().toObject().value("mobile").toString(), QStringLiteral("135****5678"));
  EXPECT_EQ(phones.last().toObject().value("default").toInt(), 1);

  // An address without street is refused.
  EXPECT_EQ(call(QStringLiteral("AddCustomerAddress"),
                 f({{"province", "110000"}, {"city", "110100"}, {"district", "110105"}}), ui)
                .result(),
            SandboxServer::kResultFailed);
  EXPECT_EQ(call(QStringLiteral("AddCustomerAddress"),
                 f({{"province", "110000"}, {"city", "110100"}, {"district", "110105"}, {"street", "光华路1号"}}), ui)
                .result(),
            0);
  const QJsonArray places = call(QStringLiteral("FindCustomerAddressList"), {}, ui).json().value("items").toArray();
  // The address text joins the names of the area codes with the street.
  EXPECT_EQ(places.last().toObject().value("address").toString(), QStringLiteral("北京市朝阳区光华路1号"));
}

// ---- map services ----

namespace {
// Place search fields are sent plain, without the common fields or a sign; the default key and
// table are the ones the search accepts, the table equal to the shipped storeTableId.
Fields aroundSearch(const char* center, const char* radius, const char* key = "5f1c3a9e0b7d4e2a8c6f1b3d9e7a2c4f",
                    const char* table = "55d2b3c5e4b0a1f2c3d4e5f6") {
  return f({{"key", key}, {"table", table}, {"keywords", "预约合作门店"}, {"center", center}, {"radius", radius}});
}
// Names of the places in the order the answer lists them.
QStringList placeNames(const Answer& a) {
  QStringList names;
  for (const auto& p : a.json().value(QStringLiteral("places")).toArray())
    names << p.toObject().value(QStringLiteral("name")).toString();
  return names;
}
}  // namespace

// Searching around a centre "latitude,longitude" returns the stores within the radius, nearest
// first: shrinking the radius from 10000 to 1000 around one centre keeps 2 of 8, and a centre far
// from every store gives none with status still 1.
TEST_F(SandboxTest, PlaceSearchFindsPartnerStoresWithinTheRadiusNearestFirst) {
  const QString path = QString::fromLatin1(SandboxServer::kPlaceSearchPath);
  struct Case {
    const char* center;
    const char* radius;
    int count;
    const char* nearest;
  } cases[] = {
      {"39.942753,116.428650", "10000", 8, "东直门数码广场合作门店"},
      {"39.942753,116.428650", "1000", 2, "东直门数码广场合作门店"},
      {"31.230416,121.473701", "10000", 5, "人民广场数码店"},
      {"30.000000,100.000000", "10000", 0, nullptr},
  };
  for (const Case& c : cases) {
    // Posted to kPlaceSearchPath, not to an /api/.../interface path.
    const Answer a = postBody(path, formBody(aroundSearch(c.center, c.radius)));
    EXPECT_EQ(a.json().value(QStringLiteral("status")).toInt(), 1) << c.center;
    const QStringList names = placeNames(a);
    EXPECT_EQ(names.size(), c.count) << c.center << " " << c.radius << " " << names.join(' ').toStdString();
    // A null nearest marks a case that expects no places, so there is no first name to compare.
    if (c.nearest) {
      EXPECT_EQ(names.value(0), QString::fromUtf8(c.nearest));
    }
  }
  // The nearest store's latitude is within 0.01 of 39.941.
  const QJsonObject first = postBody(path, formBody(aroundSearch("39.942753,116.428650", "10000")))
                                .json()
                                .value(QStringLiteral("places"))
                                .toArray()
                                .first()
                                .toObject();
  EXPECT_NEAR(first.value(QStringLiteral("location")).toObject().value(QStringLiteral("latitude")).toDouble(), 39.941,
              0.01);
  // The four searches in the loop and this one make 5 records.
  EXPECT_EQ(server.countFor(QString::fromLatin1(SandboxServer::kPlaceSearchInterface)), 5);
}

// Each fault gets status 0 and its own info text: a key or a table the search does not know, a
// centre with one coordinate, a negative radius.
TEST_F(SandboxTest, PlaceSearchRefusesAWrongKeyTableOrCentre) {
  const QString path = QString::fromLatin1(SandboxServer::kPlaceSearchPath);
  const std::pair<Fields, const char*> cases[] = {
      {aroundSearch("39.94,116.42", "10000", "00000000000000000000000000000000"), "INVALID_KEY"},
      {aroundSearch("39.94,116.42", "10000", "5f1c3a9e0b7d4e2a8c6f1b3d9e7a2c4f", "000000000000000000000000"),
       "INVALID_TABLE"},
      {aroundSearch("116.42", "10000"), "INVALID_PARAMS"},
      {aroundSearch("39.94,116.42", "-5"), "INVALID_PARAMS"},
  };
  for (const auto& [fields, info] : cases) {
    const Answer a = postBody(path, formBody(fields));
    // toInt(-1) keeps an absent status from passing as 0.
    EXPECT_EQ(a.json().value(QStringLiteral("status")).toInt(-1), 0) << info;
    EXPECT_EQ(a.json().value(QStringLiteral("info")).toString(), QString::fromLatin1(info));
  }
}

// A tile is a 256 by 256 PNG with the same bytes on each request; coordinates without a tile, and
// non-numeric ones, give 404.
TEST_F(SandboxTest, MapTilesArePicturesAndUnknownTilesAreNotFound) {
  const Answer tile = get(server.baseUrl() + QStringLiteral("/tiles/12/3372/1552.png"));
  EXPECT_EQ(tile.status, 200);
  const QImage img = QImage::fromData(tile.body, "PNG");
  EXPECT_EQ(img.size(), QSize(256, 256));
  EXPECT_EQ(get(server.baseUrl() + QStringLiteral("/tiles/12/3372/1552.png")).body, tile.body);  // the same each time
  EXPECT_EQ(get(server.baseUrl() + QStringLiteral("/tiles/2/9/0.png")).status, 404);
  EXPECT_EQ(get(server.baseUrl() + QStringLiteral("/tiles/a/b/c.png")).status, 404);
}

// Booking checks: success 0, a wrong trade password -25, and 1 for an area outside the city, an
// empty area, a day the calendar does not have, product B001 on ZaqEOrder and ZaqChOrder without
// amount; only the two successes are kept.
TEST_F(SandboxTest, BookingOrdersCheckProductAreaDateAndTradePasswordAndRecordOnlySuccesses) {
  // The ui is the server's id text for kZhangMobile and the trade hash comes from kTradePassword,
  // so both belong to the seeded customer.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString trade = md5(QString(sandbox::kTradePassword));
  struct Case {
    const char* name;
    const char* iface;
    Fields fields;
    int result;
  } cases[] = {
      {"e-loan",
       "ZaqEOrder",
       {{"buz_type", "A001"},
        {"city_code", "110100"},
        {"area_code", "110108"},
        {"order_time", "2025-6-8"},
        {"buypassword", trade}},
       0},
      {"wrong trade password",
       "ZaqEOrder",
       {{"buz_type", "A001"},
        {"city_code", "110100"},
        {"area_code", "110108"},
        {"order_time", "2025-6-8"},
        {"buypassword", md5("000000")}},
       -25},
      {"district of another city",
       "ZaqEOrder",
       {{"buz_type", "E001"},
        {"city_code", "110100"},
        {"area_code", "440106"},
        {"order_time", "2025-6-8"},
        {"buypassword", trade}},
       1},
      {"city without districts",
       "ZaqEOrder",
       {{"buz_type", "E001"},
        {"city_code", "441900"},
        {"area_code", ""},
        {"order_time", "2025-6-8"},
        {"buypassword", trade}},
       1},
      {"no such day",
       "ZaqEOrder",
       {{"buz_type", "A001"},
        {"city_code", "110100"},
        {"area_code", "110108"},
        {"order_time", "2026-2-29"},
        {"buypassword", trade}},
       1},
      {"cash loan on the other interface",
       "ZaqEOrder",
       {{"buz_type", "B001"},
        {"city_code", "310100"},
        {"area_code", "310104"},
        {"order_time", "2025-6-8"},
        {"buypassword", trade}},
       1},
      {"cash loan without amount",
       "ZaqChOrder",
       {{"buz_type", "B001"},
        {"city_code", "310100"},
        {"area_code", "310104"},
        {"order_time", "2025-6-8"},
        {"buypassword", trade}},
       1},
      {"cash loan",
       "ZaqChOrder",
       {{"amount", "5000.5"},
        {"buz_type", "B001"},
        {"city_code", "310100"},
        {"area_code", "310104"},
        {"order_time", "2025-12-31"},
        {"buypassword", trade}},
       0},
  };
  // Every case goes through call() with ui, so each refusal comes from the booking checks and not
  // from a missing customer.
  for (const auto& c : cases) {
    const auto a = call(QString::fromLatin1(c.iface), c.fields, ui);
    EXPECT_EQ(QJsonDocument::fromJson(a.body).object().value("result").toInt(), c.result) << c.name;
  }
  // Without a customer nothing is booked.
  const auto anonymous = call("ZaqEOrder", cases[0].fields);
  // Without ui the first case's fields are refused as not logged in, and nothing is booked.
  EXPECT_EQ(QJsonDocument::fromJson(anonymous.body).object().value("result").toInt(),
            SandboxServer::kResultNotLoggedIn);

  // Exactly the two accepted orders are kept, in the order made: the first names its district and
  // has status A1, the second keeps the amount as the sent text "5000.5" and has no tenor.
  const auto booked = sandbox::loans::bookings(server, ui);
  ASSERT_EQ(booked.size(), 2);
  EXPECT_EQ(booked[0].areaName, QStringLiteral("海淀区"));
  EXPECT_EQ(booked[0].status, "A1");
  EXPECT_EQ(booked[1].amount, "5000.5");
  EXPECT_TRUE(booked[1].tenor.isEmpty());
  // Each booking has its own order id.
  EXPECT_NE(booked[0].orderId, booked[1].orderId);
}

// Each product lists at least three cities, at least one without districts and, for every product
// but B001, one with six or more; the launcher's banners are served as PNG pictures and it has
// three contents.
TEST_F(SandboxTest, BusinessAreasPerProductAndTheLauncherPictures) {
  for (const char* buz : {"A001", "E001", "B001"}) {
    const auto items =
        QJsonDocument::fromJson(call("BusinessArea", f({{"buz_type", buz}})).body).object().value("items").toArray();
    ASSERT_GE(items.size(), 3) << buz;
    bool without = false, many = false;
    for (const auto& city : items) {
      const int n = city.toObject().value("districts").toArray().size();
      // Accumulated over all cities: without is set by any city with no districts, many by any
      // with at least six.
      without |= n == 0;
      many |= n >= 6;
    }
    EXPECT_TRUE(without) << buz;
    if (QLatin1String(buz) != QLatin1String("B001")) {
      EXPECT_TRUE(many) << buz;
    }
  }
  const auto launcher = QJsonDocument::fromJson(call("Launcher").body).object();
  for (const auto& b : launcher.value("banners").toArray()) {
    const auto pic = get(b.toObject().value("banner_url").toString());
    EXPECT_EQ(pic.status, 200);
    // The body begins with the PNG signature bytes.
    EXPECT_TRUE(pic.body.startsWith("\x89PNG"));
  }
  EXPECT_EQ(launcher.value("contents").toArray().size(), 3);
}

// What the sandbox keeps and how long it waits: each customer's latest
// picture only; a connection that goes quiet (idle, or a request stopped
// half-way) is closed, while an answer held back on purpose is not cut.
TEST_F(SandboxTest, UploadsAreBoundedAndQuietConnectionsClosed) {
  // Three uploads for one customer: each new address serves its own picture, and after the third
  // the two earlier addresses give 404, so only the latest is kept.
  const Fields fields = signedFields(withCommon({}, QString::number(sandbox::kZhangId)));
  QStringList addresses;
  for (char c : {'a', 'b', 'c'}) {
    // Each picture is 2006 bytes and differs from the others only in its filler byte.
    const QByteArray picture = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(2000, c) + "\xff\xd9";
    const Answer a = upload(picture, fields);
    ASSERT_EQ(a.result(), 0);
    addresses << a.json().value(QStringLiteral("headimage")).toString();
    EXPECT_EQ(get(addresses.last()).body, picture);
  }
  EXPECT_EQ(get(addresses.at(0)).status, 404);
  EXPECT_EQ(get(addresses.at(1)).status, 404);

  // With a 200 ms idle timeout, closedByServer opens a raw connection, sends the given bytes and
  // keeps reading and processing events until the server closes it or 5 seconds pass; a connect
  // that fails counts as not closed.
  server.setIdleTimeoutMs(200);
  auto closedByServer = [&](const QByteArray& sent) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    if (!socket.waitForConnected(2000)) return false;
    if (!sent.isEmpty()) socket.write(sent);
    QElapsedTimer t;
    t.start();
    while (socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < 5000) {
      // Processing events lets event-driven work in this thread run while the test waits; readAll
      // drains whatever arrives.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      socket.waitForReadyRead(20);
      socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
  };
  // A connection that sends nothing is closed.
  EXPECT_TRUE(closedByServer({}));
  // A request head that promises 100 body bytes and sends 3 is closed once it goes quiet.
  EXPECT_TRUE(
      closedByServer("POST /api/About/interface HTTP/1.1\r\nHost: x\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nc=2"));
  // A 600 ms held answer outlasts the 200 ms idle timeout yet arrives with result 0.
  server.delayAnswer(QStringLiteral("About"), 600, 1);
  EXPECT_EQ(call(QStringLiteral("About")).result(), 0);
}

// The log shows the path as it came (a decoded line break would forge a
// line); a form that is not form-encoded is refused before it is read.
TEST_F(SandboxTest, LoggedPathsAreEscapedAndTheContentTypeIsChecked) {
  // Every logLine emitted is collected; the two requests must yield exactly two lines.
  QStringList lines;
  QObject::connect(&server, &SandboxServer::logLine, [&lines](const QString& l) { lines << l; });
  get(server.baseUrl() + "/pages/x%0AAbout%20sign%20ok");
  // %0D%0A in the path would be a carriage return and line feed once decoded.
  postBody(QStringLiteral("/api%0D%0AAbout/interface"), "c=2");
  ASSERT_EQ(lines.size(), 2);
  // Each line keeps the escape as sent and holds no raw line break.
  for (const QString& l : lines) {
    EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("%0A")) || l.contains(QStringLiteral("%0D"))) << l.toStdString();
  }

  // A correctly signed reset of kZhangMobile's trade password with the right code and ui, so only
  // the content type can keep it from being carried out.
  const QByteArray body = formBody(signedFields(withCommon(f({{"mobile", sandbox::kZhangMobile},
                                                              {"newpassword", "e14fcd72fc01736928c70c08a0328de5"},
                                                              {"randcode", sandbox::kSmsCode}}),
                                                           QString::number(sandbox::kZhangId))));
  // The stored hash before the posts, compared after them to show none of the three refused posts
  // was carried out.
  const QString before = server.tradePasswordMd5Of(QString(sandbox::kZhangMobile));
  for (const QByteArray& type :
       {QByteArray("text/plain"), QByteArray("application/json"), QByteArray("multipart/form-data; boundary=x")}) {
    QNetworkRequest req(QUrl(server.baseUrl() + "/api/BuyPasswordReset/interface"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, type);
    const Answer a = wait(nam.post(req, body));
    // Each wrong type gets HTTP 415 and kResultBadContentType.
    EXPECT_EQ(a.status, 415) << type.constData();
    EXPECT_EQ(a.result(), SandboxServer::kResultBadContentType) << type.constData();
  }
  EXPECT_EQ(server.tradePasswordMd5Of(QString(sandbox::kZhangMobile)), before);
  // The form-encoded type passes, whatever its case and parameters.
  QNetworkRequest req(QUrl(server.baseUrl() + "/api/About/interface"));
  // The media type is matched without regard to case, and its parameters are ignored.
  req.setHeader(QNetworkRequest::ContentTypeHeader, "Application/X-WWW-Form-Urlencoded; charset=UTF-8");
  EXPECT_EQ(wait(nam.post(req, formBody(signedFields(withCommon({}))))).result(), 0);
}

namespace {

// The check digit rule of bank card numbers, written here independently of the server.
bool passesLuhn(const QString& number) {
  // The Luhn check: from the rightmost digit, every second digit is doubled and 9 taken off when
  // the double passes 9, and the sum must end in 0; for "18" the 8 stays, the 1 doubles to 2, and
  // the sum 10 passes.
  int sum = 0;
  for (int i = 0; i < number.size(); ++i) {
    int d = number.at(number.size() - 1 - i).digitValue();
    // Any character that is not a digit fails the number.
    if (d < 0) return false;
    if (i % 2) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  // An empty number would sum to 0, so it is refused by name.
  return !number.isEmpty() && sum % 10 == 0;
}

QJsonArray itemsOf(const Answer& a) { return a.json().value("items").toArray(); }

// card id -> card number, of a card list.
QMap<QString, QString> numbersById(const QJsonArray& items) {
  // Keyed by card id; a card listed on several rows collapses to one entry, a later row with the
  // same id overwriting the number.
  QMap<QString, QString> out;
  for (const auto& i : items) out.insert(i.toObject().value("id").toString(), i.toObject().value("card_no").toString());
  return out;
}

}  // namespace

// Every card interface reads the customer's one store of cards: the card
// sheet's list, my bank cards, the card proposed for each contract and the
// card the payment order debits.
TEST_F(SandboxTest, CardsAreOneStoreBehindEveryCardInterface) {
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  // With repeat N the interface gives the sheet's list; without it, my bank cards, which also
  // carry a row per contract.
  const QJsonArray sheet = itemsOf(call("MeBankCardInfo", f({{"repeat", "N"}}), ui));
  const QJsonArray mine = itemsOf(call("MeBankCardInfo", {}, ui));
  const QMap<QString, QString> cards = numbersById(sheet);
  // Three distinct cards.
  ASSERT_EQ(cards.size(), 3);
  // cards.values() come in id order, so the server's list of numbers has to be in the same order.
  EXPECT_EQ(QStringList(cards.values()), server.cardNumbersOf(ui));
  QMap<QString, QString> listed = numbersById(mine);
  // Equal maps mean my bank cards name the same ids with the same numbers, their contract rows
  // included.
  EXPECT_EQ(listed, cards);
  for (const QString& number : cards) EXPECT_TRUE(passesLuhn(number)) << number.toStdString();

  // Each contract row's card is the one proposed for that contract.
  int contracts = 0;
  for (const auto& row : mine) {
    const QJsonObject card = row.toObject();
    // Rows with card_default "0" are the per-contract rows; the others are skipped.
    if (card.value("card_default").toString() != QLatin1String("0")) continue;
    ++contracts;
    const QString contract = card.value("contract_id").toString();
    const QJsonObject into =
        call("RepaymentInto", f({{"repay_method", "A2"}}) << qMakePair(QStringLiteral("contract_id"), contract), ui)
            .json();
    // A contract whose preparation is refused is skipped but stays counted.
    if (into.value("result").toInt() != 0) continue;  // a settlement that is processing
    EXPECT_EQ(into.value("id").toString(), card.value("id").toString()) << contract.toStdString();
    EXPECT_EQ(into.value("card_no").toString(), card.value("card_no").toString()) << contract.toStdString();
  }
  // kZhangMobile's customer has four contract rows.
  EXPECT_EQ(contracts, 4);

  // A card chosen in the sheet is the one the payment order debits.
  const QString trade = md5(QString(sandbox::kTradePassword));
  // Paying with each card in turn debits that card: the order's card_tail is the last four digits
  // of the chosen card's number.
  for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
    const Answer paid = call("Repayment",
                             Fields{{"bank_id", it.key()},
                                    {"card_method", "CM1"},
                                    {"buypassword", trade},
                                    {"amount", "800.00"},
                                    {"plan_ids", "P2003"},
                                    {"contract_id", "2024111500456"},
                                    {"repay_method", "A0"}},
                             ui);
    ASSERT_EQ(paid.result(), 0) << paid.message().toStdString();
    // payObject is itself a JSON text whose object holds another payObject object, so the text is
    // parsed a second time.
    const QJsonObject order = QJsonDocument::fromJson(paid.json().value("payObject").toString().toUtf8())
                                  .object()
                                  .value("payObject")
                                  .toObject();
    EXPECT_EQ(order.value("card_tail").toString(), it.value().right(4));
  }

  // A changed default card is the one proposed from then on.
  const QString contract = QStringLiteral("2024111500456");
  const QString old = server.defaultCardOf(ui, contract);
  // With three cards firstKey and lastKey differ, so other is a card other than old.
  const QString other = cards.firstKey() == old ? cards.lastKey() : cards.firstKey();
  ASSERT_EQ(call("MeBankCardDefaultSet", Fields{{"contract_id", contract}, {"bank_new", other}, {"bank_old", old}}, ui)
                .result(),
            0);
  // RepaymentInto now proposes the new default card's number.
  EXPECT_EQ(call("RepaymentInto", Fields{{"repay_method", "A2"}, {"contract_id", contract}}, ui)
                .json()
                .value("card_no")
                .toString(),
            cards.value(other));
}

// A bound card shows in both lists with its bank name and a served icon, and binding the same card
// again is refused.
TEST_F(SandboxTest, ABoundCardIsListedEverywhereAndCannotBeBoundTwice) {
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const Fields bind{{"bank_code", "BCOM"},
                    {"card_no", "6222600110012345679"},
                    {"mobile", sandbox::kZhangMobile},
                    {"randcode", sandbox::kSmsCode},
                    {"card_holder", "张伟"}};
  // bind.at(1) is card_no; asserting its check digit first means a refusal below cannot come from
  // it.
  ASSERT_TRUE(passesLuhn(bind.at(1).second));
  const Answer bound = call("MeBankCardInfoAdd", bind, ui);
  ASSERT_EQ(bound.result(), 0) << bound.message().toStdString();
  const QString id = bound.json().value("id").toString();
  // Fields{{"repeat","N"}} asks for the sheet's list, Fields{} for my bank cards.
  for (const Fields& own : {Fields{{"repeat", "N"}}, Fields{}}) {
    const QJsonArray items = itemsOf(call("MeBankCardInfo", own, ui));
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const QJsonValue& v) { return v.toObject().value("id").toString() == id; });
    ASSERT_NE(it, items.end());
    EXPECT_EQ(it->toObject().value("card_no").toString(), bind.at(1).second);
    EXPECT_EQ(it->toObject().value("bank_name").toString(), "交通银行");
    EXPECT_EQ(get(it->toObject().value("card_icon").toString()).status, 200);
  }
  const Answer again = call("MeBankCardInfoAdd", bind, ui);
  EXPECT_EQ(again.result(), SandboxServer::kResultFailed);
  EXPECT_EQ(again.message(), "已经绑定过此卡");

  // A new card paid with is bound once the provider reports the payment.
  const QString typed = QStringLiteral("6212260200012345670");
  // Paying with a typed card (CM2) does not bind it at once: the number is absent until the
  // provider's notice with ret_code 0000 is posted to kKitNoticePath, and present in the sheet
  // afterwards.
  const Answer paid = call("Repayment",
                           Fields{{"card_no", typed},
                                  {"bank_code", "ICBC"},
                                  {"card_holder", "张伟"},
                                  {"idcard_no", "110105198806054219"},
                                  {"mobile", sandbox::kZhangMobile},
                                  {"card_method", "CM2"},
                                  {"buypassword", md5(QString(sandbox::kTradePassword))},
                                  {"amount", "800.00"},
                                  {"plan_ids", "P2003"},
                                  {"contract_id", "2024111500456"},
                                  {"repay_method", "A0"}},
                           ui);
  ASSERT_EQ(paid.result(), 0) << paid.message().toStdString();
  EXPECT_FALSE(server.cardNumbersOf(ui).contains(typed));
  postBody(SandboxServer::kKitNoticePath,
           formBody({{"order_no", paid.json().value("orderNo").toString()}, {"ret_code", "0000"}}));
  EXPECT_TRUE(numbersById(itemsOf(call("MeBankCardInfo", f({{"repeat", "N"}}), ui))).values().contains(typed));

  // The first card of a customer without one makes `card_bind` true.
  const QString wang = server.userIdOf(QString(sandbox::kWangMobile));
  // A customer without cards has no card_bind key in Me; after the first bind it is true.
  EXPECT_FALSE(call("Me", {}, wang).json().contains("card_bind"));
  ASSERT_EQ(call("MeBankCardInfoAdd", bind, wang).result(), 0);
  EXPECT_EQ(call("Me", {}, wang).json().value("card_bind"), QJsonValue(true));
}

// The home page's counters are the unread messages and notices the message centre lists.
TEST_F(SandboxTest, UnreadCountersCountTheListedUnreadItems) {
  // The counters are checked twice, before and after reading one message, so they must follow the
  // reading.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  // listed walks pages 1 to lastPage and counts the items whose flag is "0", the unread ones; a
  // missing lastPage reads as 0 and stops after page 1.
  auto listed = [&](const char* iface, const Fields& own, const char* flag) {
    int unread = 0;
    for (int page = 1;; ++page) {
      const QJsonObject a =
          call(iface, Fields(own) << qMakePair(QStringLiteral("page"), QString::number(page)), ui).json();
      // The comparison gives a bool, which adds 1 for each unread item.
      for (const auto& i : a.value("items").toArray()) unread += i.toObject().value(flag).toString() == "0";
      if (page >= a.value("lastPage").toInt()) return unread;
    }
  };
  for (int round = 0; round < 2; ++round) {
    // Launcher is asked before the lists, and nothing between them changes a read state.
    const QJsonObject launcher = call("Launcher", {}, ui).json();
    const int person = listed("MessageCenter", {}, "status"), notice = listed("ActivityNotice", {}, "is_read");
    EXPECT_GT(person + notice, 0);
    EXPECT_EQ(launcher.value("msg_person_count").toInt(), person);
    EXPECT_EQ(launcher.value("msg_notice_count").toInt(), notice);
    EXPECT_EQ(launcher.value("msg_count").toInt(), person + notice);
    // The A000 list has as many items as there are unread personal messages, up to 8.
    EXPECT_EQ(itemsOf(call("MessageCenter", f({{"msg_type", "A000"}}), ui)).size(), qMin(person, 8));
    // Reading one message lowers the count.
    const QJsonArray unread = itemsOf(call("MessageCenter", f({{"msg_type", "A000"}}), ui));
    ASSERT_FALSE(unread.isEmpty());
    // Reading the first of them lowers the count that the next round checks against.
    call("MessageDetail", Fields{{"msg_id", unread.first().toObject().value("id").toString()}}, ui);
  }
}

// A repaid instalment has no check box any more; the next ones can be paid.
TEST_F(SandboxTest, RepaidInstalmentsCannotBeChosenAndTheNextOnesArePayable) {
  // Two rounds of paying what the bill details would send, each confirmed by the provider's
  // notice; afterwards the paid instalments are A3 and none of them is offered again.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString contract = QStringLiteral("2025030100123");
  const QString trade = md5(QString(sandbox::kTradePassword));
  // What the bill details send: the required instalments and the first optional one.
  auto chosen = [&] {
    QStringList required, optional;
    const QJsonObject bill =
        call("MePlanBillV1", Fields{{"contract_id", contract}}, ui).json().value("bill").toObject();
    for (const auto& p : bill.value("bills").toArray()) {
      const QJsonObject plan = p.toObject();
      // Rows with box_able "0" cannot be chosen; check_require "0" marks an optional row, any
      // other value a required one.
      if (plan.value("box_able").toString() == QLatin1String("0")) continue;
      (plan.value("check_require").toString() == QLatin1String("0") ? optional : required)
          << plan.value("plan_id").toString();
    }
    // mid(0, 1) is empty when there is no optional row, so only the required rows are sent then.
    return required + optional.mid(0, 1);
  };
  for (int round = 0; round < 2; ++round) {
    const QStringList ids = chosen();
    ASSERT_FALSE(ids.isEmpty()) << round;
    const Fields plan{{"repay_method", "A0"}, {"plan_ids", ids.join(',')}, {"contract_id", contract}};
    ASSERT_EQ(call("RepaymentInto", plan, ui).result(), 0) << round;
    const Answer paid = call("Repayment", Fields(plan) << qMakePair(QStringLiteral("buypassword"), trade), ui);
    ASSERT_EQ(paid.result(), 0) << paid.message().toStdString();
    const QString order = paid.json().value("orderNo").toString();
    // The notice has to be accepted (result 0) before the plan statuses are checked.
    ASSERT_EQ(postBody(SandboxServer::kKitNoticePath, formBody({{"order_no", order}, {"ret_code", "0000"}}))
                  .json()
                  .value("result")
                  .toInt(-1),
              0);
    for (const QString& id : ids) EXPECT_EQ(server.planStatus(id), "A3") << id.toStdString();
    for (const QString& id : chosen()) EXPECT_FALSE(ids.contains(id)) << id.toStdString();
  }
}

namespace {

// Every page of a paged list ("items" with "totalPages" or "lastPage" counts).
QList<QJsonObject> allPages(const std::function<QJsonObject(int)>& page) {
  // Follows totalPages when the answer has it and lastPage otherwise; an answer with neither reads
  // 0 pages and ends after page 1, and at most 21 pages are read.
  QList<QJsonObject> items;
  for (int n = 1;; ++n) {
    const QJsonObject a = page(n);
    for (const auto& i : a.value("items").toArray()) items << i.toObject();
    const int pages = a.contains("totalPages") ? a.value("totalPages").toInt() : a.value("lastPage").toInt();
    if (n >= pages || n > 20) return items;
  }
}

// A money value (a JSON number or text) as cents.
qint64 cents(const QJsonValue& v) { return qRound64((v.isString() ? v.toString().toDouble() : v.toDouble()) * 100); }

}  // namespace

// `MeApplyDetail` without a status answers an application as it stands: its
// status (a cancellation's outcome among them), with the instalments of a
// granted one; asked with a status, an application without a contract is
// refused as before.
TEST_F(SandboxTest, ApplicationDetailAnswersTheStatusAsItStands) {
  // kLiMobile's customer has at least two applications; each asked without a status gives result
  // 0, the status the server holds and plans only for A5.
  const QString li = QString(sandbox::kLiMobile);
  const QString ui = server.userIdOf(li);
  const QStringList ids = server.applicationIds(li);
  ASSERT_GE(ids.size(), 2);
  for (const QString& id : ids) {
    SCOPED_TRACE(id.toStdString());
    const QJsonObject answer = call("MeApplyDetail", Fields{{"order_id", id}}, ui).json();
    EXPECT_EQ(answer.value("result").toInt(-1), 0);
    const QJsonObject apply = answer.value("apply").toObject();
    EXPECT_EQ(apply.value("status").toString(), server.applicationStatus(id));
    EXPECT_EQ(apply.value("plans").toArray().isEmpty(), server.applicationStatus(id) != "A5");
  }
  // The first application is booked (A1); asked with status A1 it is refused with the message that
  // it has no repayment plan.
  const QString booked = ids.first();
  ASSERT_EQ(server.applicationStatus(booked), "A1");
  EXPECT_EQ(call("MeApplyDetail", Fields{{"status", "A1"}, {"order_id", booked}}, ui).json().value("message"),
            "该申请暂无还款计划");
  // Cancelling the booked application moves it to A2, which the detail without status then
  // reports.
  const QJsonObject cancelled = call("MeApplyCancel",
                                     Fields{{"status", "A1"},
                                            {"order_id", booked},
                                            {"cancel_reason", "没什么原因，就是不想买了"},
                                            {"extra_reason", ""}},
                                     ui)
                                    .json();
  ASSERT_EQ(cancelled.value("result").toInt(-1), 0);
  EXPECT_EQ(call("MeApplyDetail", Fields{{"order_id", booked}}, ui).json().value("apply").toObject().value("status"),
            "A2");
  // An unknown order id gets its own message.
  EXPECT_EQ(call("MeApplyDetail", Fields{{"order_id", "NOSUCH"}}, ui).json().value("message"), "申请不存在");
}

// One book behind applications and bills: each repaying application is a
// contract in the bills list (same product, amount, tenor, instalment and
// repayment day, the order id its contract id), each paid-off one a contract
// whose instalments are all repaid, and every contract listed is a repaying
// application; my applications' instalments are the bill's.
TEST_F(SandboxTest, GrantedApplicationsAreTheContractsOfTheBills) {
  // Expected counts per customer of repaying (A5) and paid-off (A6) applications.
  struct Case {
    const char* mobile;
    int repaying, paidOff;
  } cases[] = {{sandbox::kZhangMobile, 4, 3}, {sandbox::kLiMobile, 1, 0}, {sandbox::kWangMobile, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mobile);
    const QString ui = server.userIdOf(QString(c.mobile));
    // All of the customer's applications, every page, asked with status A0.
    const QList<QJsonObject> applications = allPages([&](int n) {
      return call("MeApply", Fields{{"status", "A0"}, {"page", QString::number(n)}}, ui).json();
    });
    // The contracts of MeContractBillV1 by contract id, and below those of MeContractBill.
    QMap<QString, QJsonObject> listed;
    for (const auto& row : call("MeContractBillV1", {}, ui).json().value("bills").toArray())
      listed.insert(row.toObject().value("contract_id").toString(), row.toObject());
    QMap<QString, QJsonObject> older;
    for (const auto& row : call("MeContractBill", {}, ui).json().value("bills").toArray())
      older.insert(row.toObject().value("contract_id").toString(), row.toObject());
    int repaying = 0, paidOff = 0;
    for (const QJsonObject& a : applications) {
      const QString status = a.value("status").toString(), id = a.value("order_id").toString();
      // Only repaying and paid-off applications are compared; the others are skipped.
      if (status != "A5" && status != "A6") continue;
      SCOPED_TRACE(id.toStdString());
      (status == "A5" ? repaying : paidOff)++;
      // A repaying application is in both contract lists under its order id; a paid-off one is in
      // neither.
      EXPECT_EQ(listed.contains(id), status == "A5");
      EXPECT_EQ(older.contains(id), status == "A5");
      if (status == "A5") {
        EXPECT_EQ(listed[id].value("buz_name").toString(), a.value("buz_name").toString());
        EXPECT_EQ(listed[id].value("tenor").toString(), a.value("tenor").toString());
        EXPECT_EQ(listed[id].value("deal_time").toString(), a.value("deal_time").toString());
        // Amounts are compared in cents, since one side may be text and the other a number.
        EXPECT_EQ(cents(older[id].value("month_pay")), cents(a.value("month_pay")));
        EXPECT_EQ(older[id].value("repay_day").toString(), a.value("repay_day").toString());
      }
      const QJsonObject bill = call("MePlanBillV1", Fields{{"contract_id", id}}, ui).json().value("bill").toObject();
      EXPECT_EQ(bill.value("buz_name").toString(), a.value("buz_name").toString());
      EXPECT_EQ(cents(bill.value("amount")), cents(a.value("amount")));
      EXPECT_EQ(bill.value("repay_day").toString(), a.value("repay_day").toString());
      const QJsonArray instalments = bill.value("bills").toArray();
      // The bill has as many instalments as the tenor says; an ASSERT here ends the whole test,
      // later customers included.
      ASSERT_EQ(instalments.size(), a.value("tenor").toString().toInt());
      EXPECT_EQ(cents(instalments.first().toObject().value("current_payment")), cents(a.value("month_pay")));
      const QJsonArray plans = call("MeApplyDetail", Fields{{"status", status}, {"order_id", id}}, ui)
                                   .json()
                                   .value("apply")
                                   .toObject()
                                   .value("plans")
                                   .toArray();
      // The application's plans and the bill's instalments are matched by position.
      ASSERT_EQ(plans.size(), instalments.size());
      bool allRepaid = true;
      for (int i = 0; i < plans.size(); ++i) {
        const QJsonObject plan = plans[i].toObject(), instalment = instalments[i].toObject();
        EXPECT_EQ(plan.value("status").toString(), instalment.value("status").toString()) << i;
        EXPECT_EQ(plan.value("payment_date").toString(), instalment.value("payment_date").toString()) << i;
        EXPECT_EQ(cents(plan.value("curr_payment")), cents(instalment.value("current_payment"))) << i;
        // allRepaid ends true only if every instalment is A3, which must hold for paid-off
        // applications and not for repaying ones.
        allRepaid = allRepaid && instalment.value("status").toString() == "A3";
      }
      EXPECT_EQ(allRepaid, status == "A6");
      // Matched contracts are removed, so whatever remains in the maps has no repaying
      // application.
      listed.remove(id);
      older.remove(id);
    }
    EXPECT_EQ(repaying, c.repaying);
    EXPECT_EQ(paidOff, c.paidOff);
    EXPECT_TRUE(listed.isEmpty()) << "contracts without an application: " << listed.keys().join(' ').toStdString();
    EXPECT_TRUE(older.isEmpty());
    // The card list's contract rows are repaying applications too.
    for (const auto& card : itemsOf(call("MeBankCardInfo", {}, ui)))
      if (card.toObject().value("card_default").toString() == "0") {
        // Each contract row of the card list names a repaying application's order id.
        const QString id = card.toObject().value("contract_id").toString();
        EXPECT_TRUE(std::any_of(applications.begin(), applications.end(), [&](const QJsonObject& a) {
          return a.value("order_id").toString() == id && a.value("status").toString() == "A5";
        })) << id.toStdString();
      }
  }
}

// A booked withholding and a paid settlement leave a bill in the states the
// seeded ones are in: booked instalments "A1", processing ones "A4", and none
// of them can be chosen or prepared for repayment. The booking's card becomes
// the contract's default card, in my bank cards and in the next proposal.
TEST_F(SandboxTest, LiveBookingsAndSettlementsFollowTheSeededStates) {
  // Each case's bill is compared with a booked or settling state, and booked contracts are checked
  // against their default card.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString trade = md5(QString(sandbox::kTradePassword));
  // The bill and the card a contract shows in my bank cards.
  auto billOf = [&](const QString& contract) {
    return call("MePlanBillV1", Fields{{"contract_id", contract}}, ui).json().value("bill").toObject();
  };
  // The id of the first card row for the contract, or an empty text when there is none.
  auto listedCard = [&](const QString& contract) {
    for (const auto& card : itemsOf(call("MeBankCardInfo", {}, ui)))
      if (card.toObject().value("contract_id").toString() == contract) return card.toObject().value("id").toString();
    return QString();
  };
  struct Case {
    const char* name;
    const char* contract;
    std::function<void(const QString&)> act;  // nothing for the seeded states
    const char* billStatus;
    const char* rowStatus;  // of every instalment that was open (one processing stays "A4")
  } cases[] = {
      {"seeded booking", "2024062000789", {}, "A1", "A1"},
      {"booking on another card", "2025030100123",
       [&](const QString& contract) {
         // Books a withholding on card 3003 for the contract.
         const Answer a = call("RepaymentOrder",
                               Fields{{"bank_id", "3003"},
                                      {"card_method", "CM1"},
                                      {"contract_id", contract},
                                      {"repay_date", "2025-06-01"},
                                      {"buypassword", trade},
                                      {"amount", "1.00"}},
                               ui);
         // ASSERT inside the lambda returns only from the lambda, so the loop checks
         // HasFatalFailure after calling it.
         ASSERT_EQ(a.result(), 0) << a.message().toStdString();
       },
       "A1", "A1"},
      {"seeded settlement processing", "2023120800321", {}, "A4", "A4"},
      {"settlement paid", "2024111500456",
       [&](const QString& contract) {
         // Pays a settlement (repay_method A1) and reports it paid through the provider's notice.
         const Answer paid = call(
             "Repayment",
             Fields{{"buypassword", trade}, {"amount", "1.00"}, {"contract_id", contract}, {"repay_method", "A1"}}, ui);
         ASSERT_EQ(paid.result(), 0) << paid.message().toStdString();
         postBody(SandboxServer::kKitNoticePath,
                  formBody({{"order_no", paid.json().value("orderNo").toString()}, {"ret_code", "0000"}}));
       },
       "A4", "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString contract = QString::fromLatin1(c.contract);
    // An instalment whose payment was processing before stays processing.
    QSet<QString> processing;
    for (const auto& p : billOf(contract).value("bills").toArray())
      if (p.toObject().value("status").toString() == "A4") processing << p.toObject().value("plan_id").toString();
    if (c.act) {
      c.act(contract);
      // Stops the test when the action's ASSERT failed, since that ASSERT could only leave the
      // lambda.
      if (HasFatalFailure()) return;
    }
    const QJsonObject bill = billOf(contract);
    EXPECT_EQ(bill.value("status").toString(), c.billStatus);
    int rows = 0;
    for (const auto& p : bill.value("bills").toArray()) {
      const QJsonObject plan = p.toObject();
      const QString status = plan.value("status").toString();
      // Repaid instalments are left out; every other one is checked and counted.
      if (status == "A3") continue;
      ++rows;
      const QString id = plan.value("plan_id").toString();
      EXPECT_EQ(status, processing.contains(id) ? QStringLiteral("A4") : QString::fromLatin1(c.rowStatus))
          << id.toStdString();
      // No open row may be chosen, and preparing it alone is refused with its message.
      EXPECT_EQ(plan.value("box_able").toString(), "0") << plan.value("plan_id").toString().toStdString();
      const Answer refused = call(
          "RepaymentInto",
          Fields{{"repay_method", "A0"}, {"plan_ids", plan.value("plan_id").toString()}, {"contract_id", contract}},
          ui);
      EXPECT_EQ(refused.result(), SandboxServer::kResultFailed);
      EXPECT_EQ(refused.message(), "还款期数有误，请刷新后重试");
    }
    // Each case has at least one open instalment, so the loop checked something.
    EXPECT_GT(rows, 0);
    // Booked contracts propose their booking's card; the others refuse preparation with A2.
    if (QLatin1String(c.billStatus) == QLatin1String("A1")) {
      // The card it is booked on is the contract's default card.
      const QString card = listedCard(contract);
      EXPECT_EQ(card, server.defaultCardOf(ui, contract));
      const QJsonObject into =
          call("RepaymentInto", Fields{{"repay_method", "A2"}, {"contract_id", contract}}, ui).json();
      EXPECT_EQ(into.value("card_no_4").toString(), bill.value("book_bank_card_4").toString());
      EXPECT_EQ(into.value("bank_name").toString(), bill.value("book_bank_name").toString());
    } else {
      EXPECT_EQ(call("RepaymentInto", Fields{{"repay_method", "A2"}, {"contract_id", contract}}, ui).result(),
                SandboxServer::kResultFailed);
    }
  }
  // The live booking's card 3003 is now the contract's card in my bank cards.
  EXPECT_EQ(listedCard("2025030100123"), "3003");
}

// A card id or number the customer does not hold is refused, and nothing is
// paid or booked with another card instead.
TEST_F(SandboxTest, ACardThatIsNotTheCustomersIsRefused) {
  // kLiMobile's customer binds a card whose id kZhangMobile's customer then offers as its own.
  const QString zhang = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString li = server.userIdOf(QString(sandbox::kLiMobile));
  const Answer bound = call("MeBankCardInfoAdd",
                            Fields{{"bank_code", "BOC"},
                                   {"card_no", "6013820000012345679"},
                                   {"mobile", sandbox::kLiMobile},
                                   {"randcode", sandbox::kSmsCode},
                                   {"card_holder", "李娜"}},
                            li);
  ASSERT_EQ(bound.result(), 0) << bound.message().toStdString();
  const QString lisCard = bound.json().value("id").toString();
  const QString trade = md5(QString(sandbox::kTradePassword));
  const QString contract = QStringLiteral("2024111500456");
  struct Case {
    const char* name;
    const char* iface;
    Fields card;
  } cases[] = {
      {"unknown id", "Repayment", {{"bank_id", "9999"}, {"card_method", "CM1"}}},
      {"another customer's card", "Repayment", {{"bank_id", lisCard}, {"card_method", "CM1"}}},
      {"an own id with another number",
       "Repayment",
       {{"bank_id", "3001"}, {"card_method", "CM0"}, {"bank_code", "CMB"}, {"card_no", "6225881234572468"}}},
      {"booking on another customer's card", "RepaymentOrder", {{"bank_id", lisCard}, {"card_method", "CM1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The default card before the attempt, which a refusal must leave as it is.
    const QString before = server.defaultCardOf(zhang, contract);
    Fields fields = c.card;
    fields << Fields{{"buypassword", trade}, {"amount", "800.00"}, {"contract_id", contract}};
    // Repayment needs plan_ids and a method, RepaymentOrder a repayment date.
    if (QLatin1String(c.iface) == QLatin1String("Repayment"))
      fields << Fields{{"plan_ids", "P2003"}, {"repay_method", "A0"}};
    else
      fields << Fields{{"repay_date", "2025-06-01"}};
    // Each attempt is refused with the card message and no payObject, leaving the default card
    // unchanged and the bill still A0.
    const Answer a = call(QString::fromLatin1(c.iface), fields, zhang);
    EXPECT_EQ(a.result(), SandboxServer::kResultFailed);
    EXPECT_EQ(a.message(), "银行卡不存在，请重新选择");
    EXPECT_FALSE(a.json().contains("payObject"));
    EXPECT_EQ(server.defaultCardOf(zhang, contract), before);
    EXPECT_EQ(call("MePlanBillV1", Fields{{"contract_id", contract}}, zhang)
                  .json()
                  .value("bill")
                  .toObject()
                  .value("status")
                  .toString(),
              "A0");
  }
}

// Each web-page notice opens a page of its own, which names it.
TEST_F(SandboxTest, EachWebPageNoticeOpensItsOwnPage) {
  // Only notices with content_type A1 have a page; there are at least two, and each address and
  // each page body differs from the others'.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QList<QJsonObject> notices = allPages([&](int n) {
    return call("ActivityNotice", Fields{{"page", QString::number(n)}}, ui).json();
  });
  QSet<QString> addresses;
  QSet<QByteArray> pages;
  int webPages = 0;
  for (const QJsonObject& n : notices) {
    if (n.value("content_type").toString() != "A1") continue;
    ++webPages;
    const QString address = n.value("html_url").toString();
    const Answer page = get(address);
    ASSERT_EQ(page.status, 200) << address.toStdString();
    const QString html = QString::fromUtf8(page.body);
    // The page holds the notice's own content and publish time, which is what names it.
    EXPECT_TRUE(html.contains(n.value("content").toString())) << address.toStdString();
    EXPECT_TRUE(html.contains(n.value("publish_time").toString())) << address.toStdString();
    addresses << address;
    pages << page.body;
  }
  EXPECT_GE(webPages, 2);
  // Counting distinct addresses and bodies against webPages shows no two notices share either.
  EXPECT_EQ(addresses.size(), webPages);
  EXPECT_EQ(pages.size(), webPages);
}

// A server never opens a payment order for what cannot be paid: a contract
// with a booked withholding is neither prepared for settlement nor paid
// online, and an instalment repaid or being processed is not paid again (nor
// one the contract does not have, nor a settlement of a contract paid off).
// Each refusal is `result` 1 with its text, opens no order and changes nothing.
TEST_F(SandboxTest, WhatCannotBePaidIsRefusedWithItsReason) {
  // Each case asks to prepare or pay what cannot be paid; one repaid id in a list refuses the
  // whole list, so the open P1002 sent with it stays unpaid, and every refusal leaves the watched
  // instalment's status as it was.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString trade = md5(QString(sandbox::kTradePassword));
  const char* booked = "您已预约银行代扣，暂不能在线还款";
  // Builds a Repayment request; a null plans leaves plan_ids out, as a settlement (A1) is sent.
  auto pay = [&](const char* contract, const char* method, const char* plans) {
    Fields fields{{"buypassword", trade}, {"amount", "900.00"}};
    if (plans) fields << qMakePair(QStringLiteral("plan_ids"), QString::fromLatin1(plans));
    fields << Fields{{"contract_id", contract}, {"repay_method", method}};
    return call("Repayment", fields, ui);
  };
  struct Case {
    const char* name;
    std::function<Answer()> ask;
    const char* message;
    const char* plan;  // an instalment whose status must stay as it was
  } cases[] = {
      {"settling a booked contract is not prepared",
       [&] {
         return call("RepaymentInto", f({{"repay_method", "A1"}, {"contract_id", "2024062000789"}}), ui);
       },
       booked, "P3010"},
      {"settling a booked contract", [&] { return pay("2024062000789", "A1", nullptr); }, booked, "P3010"},
      {"a booked instalment", [&] { return pay("2024062000789", "A0", "P3010"); }, booked, "P3010"},
      {"a repaid instalment", [&] { return pay("2025030100123", "A0", "P1001"); }, "所选账单已还款，请勿重复还款",
       "P1001"},
      {"a repaid one among open ones", [&] { return pay("2025030100123", "A0", "P1002,P1003,P1001"); },
       "所选账单已还款，请勿重复还款", "P1002"},
      {"an instalment being processed", [&] { return pay("2025030100123", "A0", "P1006"); },
       "所选账单正在处理中，请勿重复还款", "P1006"},
      {"an instalment of another contract", [&] { return pay("2025030100123", "A0", "P2003"); },
       "还款期数有误，请刷新后重试", "P2003"},
      {"settling a contract paid off", [&] { return pay("2023020800158", "A1", nullptr); }, "该合同已结清", "P7212"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = server.planStatus(QString::fromLatin1(c.plan));
    // A non-empty status before shows the watched instalment exists, P2003 of another contract
    // included.
    ASSERT_FALSE(before.isEmpty());
    const Answer a = c.ask();
    EXPECT_EQ(a.result(), SandboxServer::kResultFailed);
    EXPECT_EQ(a.message(), QString::fromUtf8(c.message));
    // Neither a payment object nor an order number is handed out.
    EXPECT_FALSE(a.json().contains("payObject"));
    EXPECT_FALSE(a.json().contains("orderNo"));
    EXPECT_EQ(server.planStatus(QString::fromLatin1(c.plan)), before);
  }
  // Still shown: the booked withholding's own figures.
  EXPECT_EQ(call("RepaymentInto", f({{"repay_method", "A2"}, {"contract_id", "2024062000789"}}), ui).result(), 0);
}

// The same refusals for states reached live: instalments paid through the
// provider's notice are not paid twice, and a withholding booked just now
// closes the contract to online payment.
TEST_F(SandboxTest, PaidAndBookedJustNowAreRefusedToo) {
  // Pays P2003, confirms it through the notice and tries it again; then books a withholding and
  // tries three payments.
  const QString ui = server.userIdOf(QString(sandbox::kZhangMobile));
  const QString trade = md5(QString(sandbox::kTradePassword));
  const Fields plan{{"buypassword", trade},
                    {"amount", "800.00"},
                    {"plan_ids", "P2003"},
                    {"contract_id", "2024111500456"},
                    {"repay_method", "A0"}};
  const Answer first = call("Repayment", plan, ui);
  ASSERT_EQ(first.result(), 0) << first.message().toStdString();
  const QString order = first.json().value("orderNo").toString();
  const Answer notice = postBody(SandboxServer::kKitNoticePath, formBody({{"order_no", order}, {"ret_code", "0000"}}));
  // The notice's answer is compared whole: result 0, its message and the order number, nothing
  // more.
  EXPECT_EQ(notice.json(), (QJsonObject{{"result", 0}, {"message", "成功"}, {"order_no", order}}));
  ASSERT_EQ(server.planStatus("P2003"), "A3");
  // The same request again finds P2003 repaid.
  const Answer again = call("Repayment", plan, ui);
  EXPECT_EQ(again.result(), SandboxServer::kResultFailed);
  EXPECT_EQ(again.message(), "所选账单已还款，请勿重复还款");
  // A second notice for the same order is refused: it is no order any more.
  const Answer twice = postBody(SandboxServer::kKitNoticePath, formBody({{"order_no", order}, {"ret_code", "0000"}}));
  // The paid order is gone, so the second notice names an unknown order.
  EXPECT_EQ(twice.json(), (QJsonObject{{"result", 1}, {"message", "订单不存在"}}));

  // A withholding booked on card 3001 closes the contract to online payment.
  const Answer booking = call("RepaymentOrder",
                              Fields{{"bank_id", "3001"},
                                     {"card_method", "CM1"},
                                     {"contract_id", "2024111500456"},
                                     {"repay_date", "2025-06-01"},
                                     {"buypassword", trade},
                                     {"amount", "1.00"}},
                              ui);
  ASSERT_EQ(booking.result(), 0) << booking.message().toStdString();
  // The three calls are made while the list is built, in this order, before any of them is
  // checked.
  for (const auto& [name, answer] :
       {qMakePair("prepare a settlement",
                  call("RepaymentInto", f({{"repay_method", "A1"}, {"contract_id", "2024111500456"}}), ui)),
        qMakePair("pay an instalment", call("Repayment",
                                            Fields{{"buypassword", trade},
                                                   {"amount", "800.01"},
                                                   {"plan_ids", "P2005"},
                                                   {"contract_id", "2024111500456"},
                                                   {"repay_method", "A0"}},
                                            ui)),
        qMakePair("settle", call("Repayment",
                                 Fields{{"buypassword", trade},
                                        {"amount", "1.00"},
                                        {"contract_id", "2024111500456"},
                                        {"repay_method", "A1"}},
                                 ui))}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(answer.result(), SandboxServer::kResultFailed);
    // Each is refused with the booked-withholding text and no payment object.
    EXPECT_EQ(answer.message(), "您已预约银行代扣，暂不能在线还款");
    EXPECT_FALSE(answer.json().contains("payObject"));
  }
}
