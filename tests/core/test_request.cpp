// The signed form request: fields, common fields, the signature, the upload
// variant and the transport rule. Signatures are checked against texts written
// out by hand and an MD5 computed here, not by the client's own code.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "core/MyRequest.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {

// MD5 of the text's UTF-8 bytes, as lowercase hex. The signature is checked against this and never
// against the client's own hashing.
QString md5Of(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Field names in the order the sandbox received them, with repeats kept, so the order of the form
// itself can be compared.
QStringList namesOf(const sandbox::Recorded& rec) {
  QStringList names;
  for (const auto& f : rec.fields) names << f.first;
  return names;
}

}  // namespace

// The sandbox answers every Probe with a result of 0. The vendor identifier and the version and
// model values are fixed here, so the expected sign texts below can be written out in full. The
// identifier is used as both "imei" and "t".
class RequestTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    server().answerJson("Probe", R"({"result":0})");
    id = device::identifierForVendor();
    ASSERT_FALSE(id.isEmpty());
    config().appVersion = "2.1.0";
    config().systemVersion = "9.3.2";
    config().modelName = "iPhone7,2";
  }

  // Posts a request to the sandbox and answers what the sandbox recorded.
  sandbox::Recorded post(MyRequest* r, bool upload = false) {
    const QString iface = upload ? QString::fromLatin1(sandbox::SandboxServer::kUploadInterface) : "Probe";
    // Counts the arrivals first, so the wait below needs one new arrival rather than any earlier
    // one.
    const int before = server().countFor(iface);
    upload ? r->startUpload() : r->startAsynchronous();
    EXPECT_TRUE(waitForRequests(iface, before + 1));
    const auto list = server().requestsFor(iface);
    // An empty record when nothing arrived, so the checks fail instead of reading past an empty
    // list.
    return list.isEmpty() ? sandbox::Recorded() : list.last();
  }

  // A fresh request to the sandbox's Probe interface, owned by the caller.
  std::unique_ptr<MyRequest> probe() { return std::make_unique<MyRequest>(MyRequest::interfaceUrl("Probe")); }

  QString id;
};

TEST_F(RequestTest, CaseInsensitiveOrderRepeatsAndCommonFields) {
  config().userId = "10086";
  auto r = probe();
  r->addPostValue_forKey(QStringLiteral("100"), "amount");
  r->addPostValue_forKey(QStringLiteral("1"), "Cg");
  r->addPostValue_forKey(QStringLiteral("2"), "OSW");
  r->addPostValue_forKey(QStringLiteral("3"), "PF");
  r->addPostValue_forKey(QStringLiteral("4"), "cardNo");
  r->addPostValue_forKey(QStringLiteral("5"), "card_no");
  // A repeated name is sent twice in the form, but only its later value, "200", enters the
  // signature.
  r->addPostValue_forKey(QStringLiteral("200"), "amount");
  r->addPostValue_forKey(QStringLiteral("中文 &=+"), "Zeta");
  // Empty, null and absent values add no field at all: neither "missing", "null" nor "absent"
  // appears in the form below.
  r->addPostValue_forKey(QString(), "missing");       // no value: nothing
  r->addPostValue_forKey(JsonValue::null(), "null");  // null: nothing
  r->addPostValue_forKey(JsonValue(), "absent");      // missing: nothing
  r->addPostValue_forKey(JsonValue::number(7), "seven");
  const auto rec = post(r.get());

  // The form: every addition in order, then the common fields, `sign` last.
  EXPECT_EQ(namesOf(rec),
            (QStringList{"amount", "Cg", "OSW", "PF",  "cardNo", "card_no", "amount", "Zeta", "seven", "c",   "ch",
                         "imei",   "t",  "v",   "osv", "format", "pm",      "pf",     "pi",   "ui",    "sign"}));
  // Indexes 0 and 6 are the two "amount" fields, in the order they were added.
  EXPECT_EQ(rec.fields.at(0).second, "100");
  EXPECT_EQ(rec.fields.at(6).second, "200");
  EXPECT_EQ(rec.value("Zeta"), "中文 &=+");

  // The signature sees "amount" once, with its second value; "c" before
  // "card_no" before "ch"; "OSW" after "osv"; "PF" next to "pf".
  const QString expected =
      "amount200"
      "c2"
      "card_no5"
      "cardNo4"
      "Cg1"
      "ch1"
      "formatjson"
      "imei" +
      id +
      "osv9.3.2"
      "OSW2"
      "PF3"
      "pfapple"
      "pi0"
      "pmiPhone7,2"
      "seven7"
      "t" +
      id +
      "ui10086"
      "v2.1.0"
      "Zeta中文 &=+";
  // getSign answers the unhashed text: each name followed by its value, sorted without regard to
  // case, with no "sign" field. For example, "card_no" comes before "cardNo" because '_' sorts
  // below 'n' once case is folded.
  EXPECT_EQ(r->getSign(), expected);
  // The form's "sign" field is the MD5 of exactly that text.
  EXPECT_EQ(rec.value("sign"), md5Of(expected));
  // The sandbox's own check of the signature agrees.
  EXPECT_TRUE(rec.signOk);
}

// Numbers taken from an answer keep their text, so "100.00" and "0.10" keep their zeros. Strings
// keep their spaces, and true is sent as "1". mydic() holds the same values by name.
TEST_F(RequestTest, AnswerValuesGoBackAsTheyCame) {
  auto r = probe();
  r->addPostValue_forKey(JsonValue::number(QStringLiteral("100.00")), "amount");
  r->addPostValue_forKey(JsonValue::number(QStringLiteral("0.10")), "fee");
  r->addPostValue_forKey(JsonValue::number(QStringLiteral("12")), "count");
  r->addPostValue_forKey(JsonValue::string(QStringLiteral(" 08.50 ")), "text");
  r->addPostValue_forKey(JsonValue::boolean(true), "flag");
  EXPECT_EQ(r->fields(),
            (QList<QPair<QString, QString>>{
                {"amount", "100.00"}, {"fee", "0.10"}, {"count", "12"}, {"text", " 08.50 "}, {"flag", "1"}}));
  EXPECT_EQ(r->mydic().value("amount"), "100.00");
}

// A request with no additions carries only the common fields. An empty user id drops "ui" and an
// empty model drops "pm", from both the form and the sign text. The timeout is 10000 ms and the
// body is form-urlencoded.
TEST_F(RequestTest, PlainRequestSignTextWithoutUserIdOrModel) {
  struct Case {
    QString userId, model;
    QStringList names;
    QString expected;
  } cases[] = {
      {"10086",
       "iPhone7,2",
       {"c", "ch", "imei", "t", "v", "osv", "format", "pm", "pf", "pi", "ui", "sign"},
       "c2ch1formatjsonimei" + id + "osv9.3.2pfapplepi0pmiPhone7,2t" + id + "ui10086v2.1.0"},
      {"",
       "iPhone7,2",
       {"c", "ch", "imei", "t", "v", "osv", "format", "pm", "pf", "pi", "sign"},
       "c2ch1formatjsonimei" + id + "osv9.3.2pfapplepi0pmiPhone7,2t" + id + "v2.1.0"},
      {"",
       "",
       {"c", "ch", "imei", "t", "v", "osv", "format", "pf", "pi", "sign"},
       "c2ch1formatjsonimei" + id + "osv9.3.2pfapplepi0t" + id + "v2.1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.join(',').toStdString());
    config().userId = c.userId;
    config().modelName = c.model;
    auto r = probe();
    const auto rec = post(r.get());
    EXPECT_EQ(namesOf(rec), c.names);
    EXPECT_EQ(r->getSign(), c.expected);
    EXPECT_EQ(rec.value("sign"), md5Of(c.expected));
    EXPECT_TRUE(rec.signOk);
    EXPECT_EQ(r->timeoutMs(), 10000);
    EXPECT_TRUE(r->contentType().startsWith("application/x-www-form-urlencoded"));
  }
}

// "pi" is "1" only for a static request that is not an upload; a static upload still sends "0".
// The upload's file part is neither a form field nor part of the signature. An upload also raises
// the timeout to 20000 ms and switches to multipart.
TEST_F(RequestTest, PiIsOneOnlyForStaticRequestsAndTheUploadSignsWithoutItsFile) {
  config().userId = "10086";
  struct Case {
    bool isStatic, upload;
    const char* pi;
  } cases[] = {{false, false, "0"}, {true, false, "1"}, {true, true, "0"}, {false, true, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "static " << c.isStatic << " upload " << c.upload);
    auto r = std::make_unique<MyRequest>(c.upload ? MyRequest::uploadUrl() : MyRequest::interfaceUrl("Probe"));
    r->setIsStatic(c.isStatic);
    if (c.upload) r->setFile("ID_A", QByteArray("\xff\xd8 picture bytes", 17), "head.jpg", "image/jpeg");
    const auto rec = post(r.get(), c.upload);
    EXPECT_EQ(rec.value("pi"), c.pi);
    const QString expected =
        "c2ch1formatjsonimei" + id + "osv9.3.2pfapplepi" + c.pi + "pmiPhone7,2t" + id + "ui10086v2.1.0";
    EXPECT_EQ(rec.value("sign"), md5Of(expected));
    EXPECT_TRUE(rec.signOk);
    EXPECT_FALSE(rec.has("ID_A"));
    EXPECT_EQ(rec.fileBytes.size(), c.upload ? 17 : 0);
    EXPECT_EQ(r->timeoutMs(), c.upload ? 20000 : 10000);
    EXPECT_EQ(r->contentType().startsWith("multipart/form-data"), c.upload);
  }
}

// The test starts the request once here, then post() starts it again. The sandbox still records
// one arrival, and the request holds one "sign" field.
TEST_F(RequestTest, StartingTwiceAddsTheCommonFieldsOnce) {
  auto r = probe();
  r->startAsynchronous();
  const auto rec = post(r.get());
  EXPECT_EQ(namesOf(rec).count("sign"), 1);
  int signs = 0;
  for (const auto& f : r->fields()) signs += f.first == "sign";
  EXPECT_EQ(signs, 1);
  EXPECT_EQ(server().countFor("Probe"), 1);
}

// Names that differ in case beyond ASCII are ordered alike by the client and
// the sandbox: the signature checks.
TEST_F(RequestTest, NonAsciiNamesSignAsTheServerChecks) {
  // With case folded, "é" equals "É" and "ω" equals "Ω", so the next letter decides. Traced: éa
  // before Éz, then ωa before Ωb.
  auto r = probe();
  r->addPostValue_forKey(QStringLiteral("1"), QStringLiteral("Éz"));
  r->addPostValue_forKey(QStringLiteral("2"), QStringLiteral("éa"));
  r->addPostValue_forKey(QStringLiteral("3"), QStringLiteral("Ωb"));
  r->addPostValue_forKey(QStringLiteral("4"), QStringLiteral("ωa"));
  EXPECT_EQ(r->getSign(), QStringLiteral("éa2Éz1ωa4Ωb3"));
  EXPECT_TRUE(post(r.get()).signOk);
}

TEST_F(RequestTest, AddressesFollowTheApiBase) {
  Settings::instance().setApiBase("https://api.example.org/");
  // A base ending in a slash still gives a single slash before "api".
  EXPECT_EQ(MyRequest::interfaceUrl("Login").toString(), "https://api.example.org/api/Login/interface");
  EXPECT_EQ(MyRequest::uploadUrl().toString(), "https://api.example.org/file/upload/headimage");
}

namespace {
// Collects every message while the handler below is installed.
QStringList g_logged;
void collect(QtMsgType, const QMessageLogContext&, const QString& msg) { g_logged << msg; }
}  // namespace

// A cleartext base on a host that is not local ends the request with one failure and no success.
// The error mentions cleartext, a log line names the host, and the HTTP status stays 0, since no
// answer was ever read.
TEST_F(RequestTest, CleartextToAnotherHostIsRefusedBeforeAnyConnection) {
  Settings::instance().setApiBase("http://example.com");
  g_logged.clear();
  const auto previous = qInstallMessageHandler(collect);
  int finished = 0, failed = 0;
  auto r = probe();
  r->setDidFinishSelector([&](MyRequest*) { ++finished; });
  r->setDidFailSelector([&](MyRequest*) { ++failed; });
  r->startAsynchronous();
  const bool ended = waitUntil([&] { return failed + finished > 0; });
  // Restored before the first ASSERT, which would otherwise return with collect still installed.
  qInstallMessageHandler(previous);
  ASSERT_TRUE(ended);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(r->errorString().contains("cleartext")) << r->errorString().toStdString();
  EXPECT_TRUE(g_logged.filter("refused").filter("example.com").size() >= 1) << g_logged.join('\n').toStdString();
  EXPECT_EQ(r->httpStatus(), 0);
}

// A server that reads the form and closes without a byte of answer gets the
// form once, and the screen hears of it once, as a failure on the main thread.
// (Qt's HTTP stack would post a body it can rewind a second time.)
TEST_F(RequestTest, ServerClosingWithoutAnswerGetsTheFormOnceAndOneFailure) {
  // For both the form and the upload, the sandbox drops the connection before any answer byte. The
  // test expects one arrival and one failure callback, delivered on the main thread, with no HTTP
  // status.
  config().userId = "10086";
  for (const bool upload : {false, true}) {
    SCOPED_TRACE(upload ? "upload" : "form");
    const QString iface = upload ? QString::fromLatin1(sandbox::SandboxServer::kUploadInterface) : "Probe";
    server().clearRequests();
    server().dropConnection(iface, 1, sandbox::SandboxServer::Drop::BeforeAnyByte);
    auto r = std::make_unique<MyRequest>(upload ? MyRequest::uploadUrl() : MyRequest::interfaceUrl("Probe"));
    r->addPostValue_forKey(QStringLiteral("13800138000"), "mobile");
    if (upload) r->setFile("ID_A", QByteArray("\xff\xd8 picture bytes", 17), "head.jpg", "image/jpeg");
    int finished = 0, failed = 0;
    bool onMainThread = false;
    r->setDidFinishSelector([&](MyRequest*) { ++finished; });
    r->setDidFailSelector([&](MyRequest*) {
      ++failed;
      onMainThread = QThread::currentThread() == qApp->thread();
    });
    upload ? r->startUpload() : r->startAsynchronous();
    ASSERT_TRUE(waitUntil([&] { return failed + finished > 0; }));
    // Leaves time for a second arrival or callback to show up, so the counts of one below mean
    // something.
    settle();  // room for a second arrival or callback
    EXPECT_EQ(server().countFor(iface), 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(r->httpStatus(), 0);
  }
}

// The identifier goes into every request: once read for a home it comes from
// memory, without a file-system call (a folder removed behind its back is not
// made again), and another home reads its own.
TEST_F(RequestTest, VendorIdentifierIsReadFromDiskOncePerHome) {
  // A new home gets its own identifier, written under Library. After the home is removed from
  // disk, the identifier still comes back from memory, and the folder is not made again. Returning
  // to the first home answers that home's identifier.
  const QString original = Settings::instance().home();
  QTemporaryDir other;
  const QString home = other.path() + "/home";
  Settings::instance().setHome(home);
  const QString mine = device::identifierForVendor();
  EXPECT_NE(mine, id);
  EXPECT_TRUE(QFile::exists(home + "/Library/vendor-identifier"));
  ASSERT_TRUE(QDir(home).removeRecursively());
  EXPECT_EQ(device::identifierForVendor(), mine);
  EXPECT_FALSE(QDir(home).exists());
  Settings::instance().setHome(original);
  EXPECT_EQ(device::identifierForVendor(), id);
}
