// The answers and the checks of the bad-answer sweep (see Sweep.h).
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/SSWaitView.h"
#include "platform/network/HttpClient.h"
#include "tests/sweep/Sweep.h"

using namespace lumo;
using namespace lumo::sweep;
using Server = sandbox::SandboxServer;

namespace {

// Runs every sweep row against a list of bad server answers and checks the app survives each one.
// rows() gathers the rows of all screen groups once. answersFor builds each row's answers:
// refusals, malformed bodies and transport failures that must read as failures, then the row's own
// good body broken key by key through keyPaths, replaced and wrongTypes. runCase starts a fresh
// environment per answer, arranges the answer on the sandbox, opens the screen, snapshots its
// state in Before, fires the row's action, checks the outcome, and then checks that the screen can
// still send and take a good answer.
const std::vector<Row>& rows() {
  static const std::vector<Row> list = [] {
    std::vector<Row> all;
    for (auto part : {accountRows(), loanRows(), applicationRows(), billRows(), cardRows()})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return list;
}

// ---------------------------------------------------------------- the answers

struct Answer {
  std::string name;
  bool failure;  // must read as a failure
  // Receives the sandbox and the row's interface name and sets up this answer for that interface.
  std::function<void(Server&, const QString&)> arrange;
};

// Any value that is not an object goes through toArray, so a scalar comes out as an empty array
// "[]".
QByteArray compact(const QJsonValue& v) {
  return v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                      : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
}

Answer body(const std::string& name, bool failure, const QByteArray& bytes) {
  return {name, failure, [bytes](Server& s, const QString& i) { s.answerJson(i, bytes, 1); }};
}

// The value at a path of keys and indexes replaced (or removed, for an
// undefined replacement).
QJsonValue replaced(const QJsonValue& at, const QStringList& path, const QJsonValue& with) {
  // The path is never empty. Each level peels off its head and rebuilds a copy of the container;
  // for example, path items/0/card_no walks the object, then array index 0, then removes card_no.
  const QString& head = path.first();
  const QStringList rest = path.mid(1);
  if (at.isArray()) {
    QJsonArray a = at.toArray();
    // Array steps come from keyPaths as decimal indexes; text that is not a number would read as
    // index 0.
    const int i = head.toInt();
    if (rest.isEmpty()) {
      if (with.isUndefined())
        a.removeAt(i);
      else
        a[i] = with;
    } else {
      a[i] = replaced(a[i], rest, with);
    }
    return a;
  }
  // A scalar reached mid-path turns into an empty object here; paths from keyPaths only pass
  // through containers.
  QJsonObject o = at.toObject();
  if (rest.isEmpty()) {
    if (with.isUndefined())
      o.remove(head);
    else
      o[head] = with;
  } else {
    o[head] = replaced(o[head], rest, with);
  }
  return o;
}

// Every key path below the envelope's own keys.
void keyPaths(const QJsonValue& v, const QStringList& prefix, QList<QStringList>& out) {
  // Pre-order, with parents before children, so {"items":[{"id":"301"}]} yields items, items.0,
  // items.0.id. Only the top-level result and message are skipped, because separate answers cover
  // them; nested keys with those names stay.
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (prefix.isEmpty() && (it.key() == "result" || it.key() == "message")) continue;
      out << prefix + QStringList{it.key()};
      keyPaths(it.value(), prefix + QStringList{it.key()}, out);
    }
  } else if (v.isArray()) {
    const QJsonArray a = v.toArray();
    for (int i = 0; i < a.size(); ++i) {
      out << prefix + QStringList{QString::number(i)};
      keyPaths(a[i], prefix + QStringList{QString::number(i)}, out);
    }
  }
}

// One or two values of other JSON types for a key; null and undefined get an object.
QList<QJsonValue> wrongTypes(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String: return {12345, QJsonObject{}};
    case QJsonValue::Double: return {QStringLiteral("abc"), QJsonArray{}};
    case QJsonValue::Bool: return {QStringLiteral("x")};
    case QJsonValue::Object: return {QStringLiteral("x"), QJsonArray{}};
    case QJsonValue::Array: return {QJsonObject{}, QStringLiteral("x")};
    default: return {QJsonObject{}};
  }
}

// The answers marked as failures come first. The broken-key answers that follow may still read as
// a success, so only the general checks apply to them.
std::vector<Answer> answersFor(const Row& row) {
  std::vector<Answer> out;
  auto failure = [&](const std::string& name, const char* json) { out.push_back(body(name, true, QByteArray(json))); };
  // Refusals and the type of `result`.
  out.push_back({"refusal", true, [](Server& s, const QString& i) { s.failWith(i, 1, "拒绝了", 1); }});
  // A one-million-character refusal message.
  out.push_back({"refusal with a 10^6-character message", true,
                 [](Server& s, const QString& i) { s.failWith(i, 1, QString(1000000, QChar(u'长')), 1); }});
  failure("result -1", R"({"result":-1,"message":"失败"})");
  failure("result as text", R"({"result":"1","message":"失败"})");
  failure("result true", R"({"result":true,"message":"失败"})");
  failure("result 1.5", R"({"result":1.5,"message":"失败"})");
  failure("result 2^32", R"({"result":4294967296,"message":"失败"})");
  failure("result 1e999", R"({"result":1e999,"message":"失败"})");
  failure("result an array", R"({"result":[1],"message":"失败"})");
  failure("result an object", R"({"result":{"code":1},"message":"失败"})");
  // The message missing, null or not a text.
  failure("refusal without a message", R"({"result":1})");
  failure("refusal with message null", R"({"result":1,"message":null})");
  failure("refusal with message an object", R"({"result":1,"message":{"text":"失败"}})");
  failure("refusal with message a number", R"({"result":1,"message":404})");
  // Not JSON, or not an object.
  out.push_back({"HTML error page", true, [](Server& s, const QString& i) { s.answerNonJson(i, 1); }});
  // An empty body, which is not JSON at all.
  failure("empty body", "");
  failure("JSON array", R"([{"result":0,"message":"成功"}])");
  failure("invalid UTF-8", "{\"result\":1,\"message\":\"\xff\xfe\xc3\x28\"}");
  failure("cut short", R"({"result":0,"mess)");
  // Transport failures.
  out.push_back({"time-out", true, [](Server& s, const QString& i) {
                   // 10 s -> 500 ms: time enough for the request to reach the sandbox on a
                   // loaded machine, well before its answer.
                   FormRequest::setTimeoutScaleForTests(0.05);
                   s.delayAnswer(i, 3000, 1);
                 }});
  out.push_back({"closed before any answer", true,
                 [](Server& s, const QString& i) { s.dropConnection(i, 1, Server::Drop::BeforeAnyByte); }});
  out.push_back({"closed after the headers", true, [](Server& s, const QString& i) { s.dropConnection(i, 1); }});
  // A `result` that reads 0, and each key the screen reads broken: these may
  // read as a success; only the general checks hold.
  for (const char* r : {"null", "false", "\"\"", "\"abc\"", "0"}) {
    // The good body with result moved to the front and given raw text r. For example,
    // {"result":0,"message":"成功"} becomes {"result":null,"message":"成功"}, and an empty object
    // becomes {"result":null} with no comma.
    QJsonObject o = QJsonDocument::fromJson(row.body).object();
    o.remove(QStringLiteral("result"));
    QByteArray bytes = compact(o);
    bytes.insert(1, QByteArray("\"result\":") + r + (o.isEmpty() ? "" : ","));
    out.push_back(body(std::string("result ") + r, false, bytes));
  }
  const QJsonValue good = QJsonDocument::fromJson(row.body).object();
  QList<QStringList> paths;
  keyPaths(good, {}, paths);
  for (const QStringList& path : paths) {
    const std::string key = path.join('.').toStdString();
    QJsonValue current = good;
    // Walks the good body along the path to find the current value, whose type selects the wrong
    // types.
    for (const QString& k : path) current = current.isArray() ? current.toArray()[k.toInt()] : current.toObject()[k];
    out.push_back(body(key + " missing", false, compact(replaced(good, path, QJsonValue::Undefined))));
    out.push_back(body(key + " null", false, compact(replaced(good, path, QJsonValue::Null))));
    for (const QJsonValue& w : wrongTypes(current)) {
      // A scalar is wrapped in an array so QJsonDocument can write it, and the brackets are cut
      // off: 12345 gives the case name "items.0.id as 12345".
      const QByteArray text = QJsonDocument(QJsonArray{w}).toJson(QJsonDocument::Compact);
      out.push_back(
          body(key + " as " + text.mid(1, text.size() - 2).toStdString(), false, compact(replaced(good, path, w))));
    }
  }
  return out;
}

// ---------------------------------------------------------------- the checks

struct Before {
  // A snapshot taken after the screen is open and before the action, compared against after a
  // failure.
  QVariantMap store;
  bool isLogin = false;
  ViewController* root = nullptr;
  QPointer<NavigationController> nav;
  QList<ViewController*> stack;
  // QPointer, so buttons destroyed in the meantime read as null and are skipped.
  QList<QPointer<Button>> enabled;
  QList<QPointer<SmsCodeButton>> idle;
};

// Only buttons visible within a loaded view count; a null or unloaded screen gives none.
QList<Button*> buttonsOf(BaseViewController* vc) {
  QList<Button*> out;
  if (vc && vc->isViewLoaded())
    for (auto* b : vc->view()->findChildren<Button*>())
      if (b->isVisibleTo(vc->view())) out << b;
  return out;
}

// The fixture is both the parameterized test and the app environment, so runCase calls start,
// server and tap directly. TearDown restores the time-out scale even when a case ends early.
class BadAnswerSweep : public ::testing::TestWithParam<Row>, public AppEnvironment {
 protected:
  void TearDown() override { FormRequest::setTimeoutScaleForTests(1.0); }

  void runCase(const Row& row, const Answer& answer);
};

void BadAnswerSweep::runCase(const Row& row, const Answer& answer) {
  const QString iface = QString::fromLatin1(row.iface);
  ASSERT_TRUE(start());
  // Stops the environment on every way out of the function, including a failed ASSERT that returns
  // early.
  struct Stop {
    AppEnvironment* env;
    ~Stop() { env->stop(); }
  } stopAtEnd{this};
  // Rows sent on arrival need the answer in place before the screen opens. Resent rows let the
  // arrival's requests get normal answers, then clear the log so the count below sees only the
  // action's request.
  if (!row.resent) answer.arrange(server(), iface);
  QPointer<BaseViewController> vc = row.open(*this);
  ASSERT_TRUE(vc);
  if (row.resent) {
    // The screen's own requests on its way here had their normal answers.
    ASSERT_TRUE(waitForAnswers()) << "the arrival's answers are still being handled";
    server().clearRequests();
    answer.arrange(server(), iface);
  }

  Before before;
  before.store = store();
  before.isLogin = config().isLogin;
  before.root = window().rootViewController();
  before.nav = vc->navigationController();
  if (before.nav) before.stack = before.nav->viewControllers();
  for (auto* b : buttonsOf(vc))
    if (b->isEnabled()) before.enabled << b;
  for (auto* s : vc->findChildren<SmsCodeButton*>())
    if (!s->isCounting()) before.idle << s;

  if (row.send) row.send(*this, vc);
  ASSERT_TRUE(waitUntil([&] { return server().countFor(iface) >= 1; }, 15000)) << "nothing was sent";
  // No hang: the answer (or the failure) is handled in bounded time.
  EXPECT_TRUE(waitForAnswers(10000)) << "the answer is still being handled";
  // Flushes deleteLater so removed overlays and screens are really gone; vc reads null if its
  // screen was destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A form is sent once: the HTTP stack never sends it again by itself.
  EXPECT_EQ(server().countFor(iface), 1) << "sent again";

  if (vc) {
    EXPECT_FALSE(SSWaitView::findIn(vc->view())) << "waiting overlay left";
  }
  // A failure must leave everything as it was: no toast, the same root and stack, the same store
  // and login, buttons still enabled, and no countdown.
  if (answer.failure) {
    EXPECT_EQ(toasts(), QStringList()) << "a toast for a failure";
    EXPECT_EQ(window().rootViewController(), before.root) << "the window moved on";
    if (before.nav) {
      EXPECT_EQ(before.nav->viewControllers(), before.stack) << "the stack moved on";
    }
    EXPECT_EQ(store(), before.store) << "the config store changed";
    EXPECT_EQ(config().isLogin, before.isLogin);
    for (const auto& b : before.enabled)
      if (b) {
        EXPECT_TRUE(b->isEnabled()) << "button left disabled: " << b->currentTitle().toStdString();
      }
    for (const auto& s : before.idle)
      if (s) {
        EXPECT_FALSE(s->isCounting()) << "a countdown started";
      }
    if (row.shown && vc) {
      EXPECT_FALSE(row.shown(vc)) << "success shown";
    }
  }

  // Still usable: the alert goes, and the same action (or the panel's retry)
  // sends again and a good answer gets through; an arrival-only screen goes back.
  if (AlertView* alert = topAlert()) alert->clickButton(0);
  server().clearOverrides();
  FormRequest::setTimeoutScaleForTests(1.0);
  advance(2500);  // toasts and animations end
  NavigationController* nav = before.nav;
  const bool onTop = vc && nav && nav->topViewController() == vc && visibleScreen() == vc;
  // The retry uses the screen's error panel when it shows, else the row's action again; a screen
  // with neither is left through the back paths below.
  if (onTop && (row.send || (vc->requestErrorView && vc->requestErrorView->isVisible()))) {
    const int sent = server().requests().size();
    if (vc->requestErrorView && vc->requestErrorView->isVisible()) {
      tap(vc->requestErrorView);
      advance(100);
    } else {
      row.send(*this, vc);
    }
    EXPECT_TRUE(waitUntil([&] { return server().requests().size() > sent; }, 15000)) << "the screen sends no more";
    EXPECT_TRUE(waitForAnswers(5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (vc) {
      EXPECT_FALSE(SSWaitView::findIn(vc->view())) << "waiting overlay left after a good answer";
    }
  } else if (onTop) {
    // A two-choice dialog of the screen (a broken answer may read as one that
    // asks the customer) is answered with its second choice; else back.
    if (vc->backview && vc->backview->isVisible() && vc->bottomblock)
      vc->rightbtn();
    else if (vc->leftButton)
      tap(vc->leftButton);
    advance(1000);
    EXPECT_NE(nav->topViewController(), vc.data()) << "neither back nor the dialog leads away";
  } else {
    // The screen moved on to may ask on its arrival: its answer first.
    EXPECT_TRUE(waitForAnswers(5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ViewController* shown = visibleScreen();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isViewLoaded() && SSWaitView::findIn(shown->view())) << "the next screen is covered";
  }
}

// Runs the row's answers one after another, each with its own start and stop, and gives up on the
// row at the first fatal failure.
TEST_P(BadAnswerSweep, EveryBadAnswer) {
  const Row& row = GetParam();
  for (const Answer& answer : answersFor(row)) {
    SCOPED_TRACE(std::string(row.screen) + " / " + row.iface + (row.via ? std::string(" / ") + row.via : "") + " / " +
                 answer.name);
    runCase(row, answer);
    if (HasFatalFailure()) return;
  }
}

// Each row becomes one test named screen_iface, plus _via when set, as in
// QZHomepageViewController_Launcher_page; via tells apart rows that share a screen and an
// interface.
INSTANTIATE_TEST_SUITE_P(Rows, BadAnswerSweep, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.screen) + "_" + info.param.iface +
                                  (info.param.via ? std::string("_") + info.param.via : "");
                         });

}  // namespace
