// The sandbox's answers for the application-core and account interfaces, and
// the little customer state behind them.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxLoans.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxRegions.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SandboxWire.h"

namespace sandbox {

namespace {

// Eleven digits, the first 1 and the second from 3 to 9; spaces or a country prefix fail the
// match.
bool isMobile(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^1[3-9][0-9]{9}$"));
  return re.match(s).hasMatch();
}

// Only an 11-character value is masked, keeping the first three and the last four with four stars
// between; any other length comes back unmasked.
QString maskMobile(const QString& m) { return m.size() == 11 ? m.left(3) + QStringLiteral("****") + m.right(4) : m; }

// One star per character after the first, so a three-character name shows its first character and
// two stars.
QString maskName(const QString& n) { return n.isEmpty() ? n : n.left(1) + QString(n.size() - 1, QLatin1Char('*')); }

// Keeps six characters in front and four at the end: an 18-character id gets 8 stars, while ids of
// 10 characters or fewer come back as they are.
QString maskIdcard(const QString& id) {
  return id.size() > 10 ? id.left(6) + QString(id.size() - 10, QLatin1Char('*')) + id.right(4) : id;
}

// The bstype values answerVerify accepts; any other purpose is refused before a code is logged.
const QSet<QString>& smsPurposes() {
  static const QSet<QString> s = {QStringLiteral("SMS_REG"),     QStringLiteral("SMS_BCARD"),
                                  QStringLiteral("SMS_AMOBILE"), QStringLiteral("SMS_CZJYMM"),
                                  QStringLiteral("SMS_CZDLMM"),  QStringLiteral("SMS_DLSBJY")};
  return s;
}

}  // namespace

// ---- state ----

void SandboxServer::seed() {
  // Rebuilds the customers from nothing, so registrations and password changes made since are
  // lost; later registrations get ids from 10100 up, past every seeded id.
  m_customers.clear();
  m_nextId = 10100;
  // The stored passwords are the MD5 hex of the plain text, and the answers compare what is sent
  // with it directly, so a login must send the hash.
  const QString passwordMd5 = md5HexUtf8(QString::fromLatin1(kPassword));
  const QString tradePasswordMd5 = md5HexUtf8(QString::fromLatin1(kTradePassword));

  Customer zhang;
  zhang.id = kZhangId;
  zhang.mobile = QString::fromLatin1(kZhangMobile);
  zhang.realname = QStringLiteral("张伟");
  zhang.passwordMd5 = passwordMd5;
  zhang.idcard = QStringLiteral("110105198806054219");
  zhang.tradePasswordMd5 = tradePasswordMd5;
  zhang.headimage = QStringLiteral("avatar.png");  // page name; the address is made with the port
  zhang.creditLimit = QStringLiteral("20000.00");
  zhang.monthRepay = QStringLiteral("1260.50");
  zhang.authIdentity = true;
  zhang.userType = QStringLiteral("1002");
  zhang.familyAddress = QStringLiteral("北京市朝阳区建国路88号SOHO现代城2号楼1201室");
  zhang.schoolName = QStringLiteral("北京工商大学");
  zhang.schoolAddress = QStringLiteral("北京市海淀区阜成路11号");
  // Contacts and addresses pair a value with the isDefault flag: the first entry carries 0 and
  // later ones 1, the same as answerAddCustomerAddress gives.
  zhang.contacts = {{zhang.mobile, 0}, {QStringLiteral("13912345678"), 1}};
  zhang.addresses = {{zhang.familyAddress, 0}, {QStringLiteral("北京市海淀区中关村大街27号中关村大厦8层"), 1}};
  m_customers.insert(zhang.mobile, zhang);

  Customer li;
  li.id = kLiId;
  li.mobile = QString::fromLatin1(kLiMobile);
  li.realname = QStringLiteral("李娜");
  li.passwordMd5 = passwordMd5;
  li.idcard = QStringLiteral("310115199203145327");
  // Left unfamiliar so answerLogin reports devable 1 for this customer until answerDeviceVerify
  // succeeds.
  li.deviceFamiliar = false;
  li.creditLimit = QStringLiteral("8000.00");
  li.monthRepay = QStringLiteral("0.00");
  li.authIdentity = true;
  li.userType = QStringLiteral("1001");
  li.familyAddress = QStringLiteral("上海市浦东新区张杨路500号华润时代广场18楼");
  li.contacts = {{li.mobile, 0}};
  li.addresses = {{li.familyAddress, 0}};
  m_customers.insert(li.mobile, li);

  // creditLimit, tradePasswordMd5 and headimage stay empty, which gives the null and missing
  // fields in answerLogin and answerMe.
  Customer wang;
  wang.id = kWangId;
  wang.mobile = QString::fromLatin1(kWangMobile);
  wang.realname = QStringLiteral("王芳");
  wang.passwordMd5 = passwordMd5;
  wang.idcard = QStringLiteral("440305199508216349");
  wang.userType = QStringLiteral("1001");
  wang.familyAddress = QStringLiteral("广东省深圳市南山区科技园南区高新南七道12号");
  wang.contacts = {{wang.mobile, 0}};
  m_customers.insert(wang.mobile, wang);
  seedApplications();
}

// An invalid date is ignored; a valid one also resets all state, so the seeded data is built again
// for the new day.
void SandboxServer::setToday(const QDate& day) {
  if (!day.isValid()) return;
  m_today = day;
  resetState();
}

// Returns the sandbox to its seeded state: customers, uploaded pictures and their order are
// rebuilt or cleared, and m_messages, m_cards and m_bills are reset; m_uploadCount is not touched.
void SandboxServer::resetState() {
  seed();
  m_uploads.clear();
  m_uploadOrder.clear();
  m_messages.reset();
  m_cards.reset();
  m_bills.reset();
}

// The pointer refers into m_customers and is good only until the hash changes, for example by an
// insert in answerReg.
SandboxServer::Customer* SandboxServer::customerByMobile(const QString& mobile) {
  auto it = m_customers.find(mobile);
  return it == m_customers.end() ? nullptr : &it.value();
}

const SandboxServer::Customer* SandboxServer::customerByMobile(const QString& mobile) const {
  auto it = m_customers.constFind(mobile);
  return it == m_customers.constEnd() ? nullptr : &it.value();
}

SandboxServer::Customer* SandboxServer::customerByUi(const Recorded& rec) {
  // Reuses the const lookup and drops const again, which holds because this overload runs on a
  // non-const server.
  return const_cast<Customer*>(std::as_const(*this).customerByUi(rec));
}

const SandboxServer::Customer* SandboxServer::customerByUi(const Recorded& rec) const {
  // The ui field is matched against each customer's id written in decimal, walking every customer;
  // a missing or empty ui means not logged in.
  const QString ui = rec.value(QStringLiteral("ui"));
  if (ui.isEmpty()) return nullptr;
  for (const Customer& c : m_customers)
    if (QString::number(c.id) == ui) return &c;
  return nullptr;
}

// A non-null pointer converts to true.
bool SandboxServer::isRegistered(const QString& mobile) const { return customerByMobile(mobile); }

// An unknown mobile has no trade password, and the same false comes back from isDeviceFamiliar.
bool SandboxServer::hasTradePassword(const QString& mobile) const {
  const Customer* c = customerByMobile(mobile);
  return c && !c->tradePasswordMd5.isEmpty();
}

bool SandboxServer::isDeviceFamiliar(const QString& mobile) const {
  const Customer* c = customerByMobile(mobile);
  return c && c->deviceFamiliar;
}

void SandboxServer::setDeviceFamiliar(const QString& mobile, bool familiar) {
  // Does nothing for an unknown mobile.
  if (Customer* c = customerByMobile(mobile)) c->deviceFamiliar = familiar;
}

QString SandboxServer::userIdOf(const QString& mobile) const {
  const Customer* c = customerByMobile(mobile);
  // An empty string stands for an unknown mobile, as in the two password getters below.
  return c ? QString::number(c->id) : QString();
}

QString SandboxServer::passwordMd5Of(const QString& mobile) const {
  const Customer* c = customerByMobile(mobile);
  return c ? c->passwordMd5 : QString();
}

QString SandboxServer::tradePasswordMd5Of(const QString& mobile) const {
  const Customer* c = customerByMobile(mobile);
  return c ? c->tradePasswordMd5 : QString();
}

// ---- answers ----

SandboxServer::Reply SandboxServer::interfaceAnswer(const Recorded& rec) {
  using Handler = QByteArray (*)(SandboxServer*, const Recorded&);
  // Maps each interface name to a plain function taking the server; the lambdas adapt member
  // functions to that pointer type, and the loans handlers already have it. The table is built
  // once, on first use.
  static const QHash<QString, Handler> handlers = {
      {QStringLiteral("StaticResource"),
       [](SandboxServer* s, const Recorded& r) { return s->answerStaticResource(r); }},
      {QStringLiteral("ActivityNoticeDetail"),
       [](SandboxServer* s, const Recorded& r) { return s->answerActivityNoticeDetail(r); }},
      {QStringLiteral("AccessIn"), [](SandboxServer* s, const Recorded& r) { return s->answerAccessIn(r); }},
      {QStringLiteral("Login"), [](SandboxServer* s, const Recorded& r) { return s->answerLogin(r); }},
      {QStringLiteral("Verify"), [](SandboxServer* s, const Recorded& r) { return s->answerVerify(r); }},
      {QStringLiteral("Reg"), [](SandboxServer* s, const Recorded& r) { return s->answerReg(r); }},
      {QStringLiteral("DeviceVerify"), [](SandboxServer* s, const Recorded& r) { return s->answerDeviceVerify(r); }},
      {QStringLiteral("PasswordChange"),
       [](SandboxServer* s, const Recorded& r) { return s->answerPasswordChange(r); }},
      {QStringLiteral("PasswordReset"), [](SandboxServer* s, const Recorded& r) { return s->answerPasswordReset(r); }},
      {QStringLiteral("BuyPasswordSet"),
       [](SandboxServer* s, const Recorded& r) { return s->answerBuyPasswordSet(r); }},
      {QStringLiteral("BuyPasswordReset"),
       [](SandboxServer* s, const Recorded& r) { return s->answerBuyPasswordReset(r); }},
      {QStringLiteral("Me"), [](SandboxServer* s, const Recorded& r) { return s->answerMe(r); }},
      {QStringLiteral("MeInfo"), [](SandboxServer* s, const Recorded& r) { return s->answerMeInfo(r); }},
      {QStringLiteral("FindContactList"),
       [](SandboxServer* s, const Recorded& r) { return s->answerFindContactList(r); }},
      {QStringLiteral("AddCustomerContact"),
       [](SandboxServer* s, const Recorded& r) { return s->answerAddCustomerContact(r); }},
      {QStringLiteral("FindCustomerAddressList"),
       [](SandboxServer* s, const Recorded& r) { return s->answerFindCustomerAddressList(r); }},
      {QStringLiteral("AddCustomerAddress"),
       [](SandboxServer* s, const Recorded& r) { return s->answerAddCustomerAddress(r); }},
      {QStringLiteral("About"), [](SandboxServer* s, const Recorded& r) { return s->answerAbout(r); }},
      {QStringLiteral("MessageCenter"), [](SandboxServer* s, const Recorded& r) { return s->answerMessageCenter(r); }},
      {QStringLiteral("ActivityNotice"),
       [](SandboxServer* s, const Recorded& r) { return s->answerActivityNotice(r); }},
      {QStringLiteral("MessageSetRead"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMessageSetRead(r); }},
      {QStringLiteral("ActivityNoticeSetRead"),
       [](SandboxServer* s, const Recorded& r) { return s->answerActivityNoticeSetRead(r); }},
      {QStringLiteral("MessageDetail"), [](SandboxServer* s, const Recorded& r) { return s->answerMessageDetail(r); }},
      {QStringLiteral("MeBankCardInfo"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMeBankCardInfo(r); }},
      {QStringLiteral("MeBankCardDefaultSet"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMeBankCardDefaultSet(r); }},
      {QString::fromLatin1(kUploadInterface), [](SandboxServer* s, const Recorded& r) { return s->answerUpload(r); }},
      {QStringLiteral("MeApply"), [](SandboxServer* s, const Recorded& r) { return s->answerMeApply(r); }},
      {QStringLiteral("MeApplyDetail"), [](SandboxServer* s, const Recorded& r) { return s->answerMeApplyDetail(r); }},
      {QStringLiteral("MeApplyCancel"), [](SandboxServer* s, const Recorded& r) { return s->answerMeApplyCancel(r); }},
      {QStringLiteral("Launcher"), &loans::answerLauncher},
      {QStringLiteral("BusinessArea"), &loans::answerBusinessArea},
      {QStringLiteral("ZaqEOrder"), &loans::answerZaqEOrder},
      {QStringLiteral("ZaqChOrder"), &loans::answerZaqChOrder},
      {QStringLiteral("MeContractBillV1"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMeContractBillV1(r); }},
      {QStringLiteral("MePlanBillV1"), [](SandboxServer* s, const Recorded& r) { return s->answerMePlanBillV1(r); }},
      {QStringLiteral("RepaymentInto"), [](SandboxServer* s, const Recorded& r) { return s->answerRepaymentInto(r); }},
      {QStringLiteral("Repayment"), [](SandboxServer* s, const Recorded& r) { return s->answerRepayment(r); }},
      {QStringLiteral("RepaymentOrder"),
       [](SandboxServer* s, const Recorded& r) { return s->answerRepaymentOrder(r); }},
      {QStringLiteral("CallBack"), [](SandboxServer* s, const Recorded& r) { return s->answerCallBack(r); }},
      {QStringLiteral("BankList"), [](SandboxServer* s, const Recorded& r) { return s->answerBankList(r); }},
      {QStringLiteral("MeMonthBill"), [](SandboxServer* s, const Recorded& r) { return s->answerMeMonthBill(r); }},
      {QStringLiteral("MeContractBill"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMeContractBill(r); }},
      {QStringLiteral("MePlanBill"), [](SandboxServer* s, const Recorded& r) { return s->answerMePlanBill(r); }},
      {QStringLiteral("MeBankCardInfoAdd"),
       [](SandboxServer* s, const Recorded& r) { return s->answerMeBankCardInfoAdd(r); }},
      {QString::fromLatin1(kKitNoticeInterface),
       [](SandboxServer* s, const Recorded& r) { return s->answerKitNotice(r); }},
      {QStringLiteral("ZaqChInto"), [](SandboxServer* s, const Recorded& r) { return s->answerZaqChInto(r); }},
      {QStringLiteral("TenorList"), [](SandboxServer* s, const Recorded& r) { return s->answerTenorList(r); }},
      {QStringLiteral("ZaqchCalculator"),
       [](SandboxServer* s, const Recorded& r) { return s->answerZaqchCalculator(r); }},
      {QStringLiteral("TenorCalculator"),
       [](SandboxServer* s, const Recorded& r) { return s->answerTenorCalculator(r); }},
  };
  // An unknown interface still answers HTTP 200, the failure shown only in the JSON body with
  // kResultUnknownInterface, the same status every handler's answer gets.
  const auto it = handlers.constFind(rec.interface);
  if (it == handlers.constEnd())
    return {false, 200, kJsonType, fail(QStringLiteral("未知接口"), kResultUnknownInterface)};
  return {false, 200, kJsonType, it.value()(this, rec)};
}

QByteArray SandboxServer::answerStaticResource(const Recorded& rec) const {
  // An unknown resource type gives a failure; a known one answers with one resource whose address
  // points at the page under /pages/ on this server.
  const QString page = staticResourcePage(rec.value(QStringLiteral("resource_type")));
  if (page.isEmpty()) return fail(QStringLiteral("资源不存在"));
  const QJsonObject resource{{QStringLiteral("resource_type"), rec.value(QStringLiteral("resource_type"))},
                             {QStringLiteral("resource_url"), baseUrl() + QStringLiteral("/pages/") + page}};
  return ok(QStringLiteral("成功"), {{QStringLiteral("resources"), QJsonArray{resource}}});
}

QByteArray SandboxServer::answerAccessIn(const Recorded& rec) const {
  const QString mobile = rec.value(QStringLiteral("mobile"));
  if (!isMobile(mobile)) return fail(QStringLiteral("请输入正确的手机号"));
  // A malformed mobile fails before the lookup; action is 1 for a registered mobile and 0 for a
  // new one.
  return ok(QStringLiteral("成功"), {{QStringLiteral("action"), isRegistered(mobile) ? 1 : 0}});
}

QByteArray SandboxServer::answerLogin(const Recorded& rec) const {
  const Customer* c = customerByMobile(rec.value(QStringLiteral("username")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  // The password is compared as sent with the stored hash. buyable is "1" once a trade password is
  // set, devable is "1" while the device is unfamiliar, and headimage is added only when the
  // customer has a picture.
  if (rec.value(QStringLiteral("password")) != c->passwordMd5) return fail(QStringLiteral("密码错误"));
  QJsonObject user{{QStringLiteral("id"), c->id},
                   {QStringLiteral("realname"), c->realname},
                   {QStringLiteral("buyable"), c->tradePasswordMd5.isEmpty() ? "0" : "1"},
                   {QStringLiteral("credit_limit"), textOrNull(c->creditLimit)},
                   {QStringLiteral("devable"), c->deviceFamiliar ? "0" : "1"}};
  if (!c->headimage.isEmpty())
    user.insert(QStringLiteral("headimage"), baseUrl() + QStringLiteral("/pages/") + c->headimage);
  return ok(QStringLiteral("登录成功"), {{QStringLiteral("user"), user}});
}

QByteArray SandboxServer::answerVerify(const Recorded& rec) {
  // No code is really sent: the fixed kSmsCode is only written to the log, and any non-empty
  // mobile is accepted, registered or not.
  if (rec.value(QStringLiteral("mobile")).isEmpty()) return fail(QStringLiteral("手机号码不能为空"));
  const QString bstype = rec.value(QStringLiteral("bstype"));
  if (!smsPurposes().contains(bstype)) return fail(QStringLiteral("短信类型错误"));
  emit logLine(QStringLiteral("SMS code %1 sent (%2)").arg(QString::fromLatin1(kSmsCode), bstype));
  return ok(QStringLiteral("验证码已发送"));
}

QByteArray SandboxServer::answerReg(const Recorded& rec) {
  const QString mobile = rec.value(QStringLiteral("mobile"));
  // Checks run in order of mobile format, code, existing registration and then fields, so a
  // registered mobile with a wrong code reports the code.
  if (!isMobile(mobile)) return fail(QStringLiteral("请输入正确的手机号"));
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  if (isRegistered(mobile)) return fail(QStringLiteral("该手机号已注册"));
  const QString name = rec.value(QStringLiteral("real_name")).trimmed();
  const QString idcard = rec.value(QStringLiteral("idcard_no")).trimmed();
  const QString password = rec.value(QStringLiteral("password"));
  // Name and idcard are trimmed before this check but the password is not.
  if (name.isEmpty() || idcard.isEmpty() || password.isEmpty()) return fail(QStringLiteral("请填写完整的注册信息"));
  Customer c;
  // The first registration after a seed gets id 10100.
  c.id = m_nextId++;
  c.mobile = mobile;
  c.realname = name;
  // The password is stored exactly as sent, so a later login must send the same text.
  c.passwordMd5 = password;
  c.idcard = idcard;
  c.monthRepay = QStringLiteral("0.00");
  c.userType = QStringLiteral("1001");
  c.contacts = {{mobile, 0}};
  m_customers.insert(mobile, c);
  return ok(QStringLiteral("注册成功"));
}

QByteArray SandboxServer::answerDeviceVerify(const Recorded& rec) {
  Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  // The device stays familiar until the next reset.
  c->deviceFamiliar = true;
  return ok(QStringLiteral("验证成功"));
}

QByteArray SandboxServer::answerPasswordChange(const Recorded& rec) {
  Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  // The old password must match the stored hash as sent; the new one replaces it as sent, in the
  // form the next login must use.
  if (rec.value(QStringLiteral("oldpassword")) != c->passwordMd5) return fail(QStringLiteral("原密码错误"));
  const QString fresh = rec.value(QStringLiteral("newpassword"));
  if (fresh.isEmpty()) return fail(QStringLiteral("新密码不能为空"));
  c->passwordMd5 = fresh;
  return ok(QStringLiteral("密码修改成功"));
}

QByteArray SandboxServer::answerPasswordReset(const Recorded& rec) {
  Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  // Unlike PasswordChange, the SMS code stands in for the old password.
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  const QString fresh = rec.value(QStringLiteral("newpassword"));
  if (fresh.isEmpty()) return fail(QStringLiteral("新密码不能为空"));
  c->passwordMd5 = fresh;
  return ok(QStringLiteral("密码重置成功"));
}

QByteArray SandboxServer::answerBuyPasswordSet(const Recorded& rec) {
  Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  // Setting is refused once a trade password exists; changing it then goes through
  // BuyPasswordReset with the SMS code.
  if (!c->tradePasswordMd5.isEmpty()) return fail(QStringLiteral("交易密码已设置"));
  const QString fresh = rec.value(QStringLiteral("newpassword"));
  if (fresh.isEmpty()) return fail(QStringLiteral("交易密码不能为空"));
  c->tradePasswordMd5 = fresh;
  return ok(QStringLiteral("交易密码设置成功"));
}

QByteArray SandboxServer::answerBuyPasswordReset(const Recorded& rec) {
  Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  const QString fresh = rec.value(QStringLiteral("newpassword"));
  if (fresh.isEmpty()) return fail(QStringLiteral("交易密码不能为空"));
  c->tradePasswordMd5 = fresh;
  return ok(QStringLiteral("交易密码重置成功"));
}

// Three shapes of the answer, as the server gives them:
// - a confirmed customer with an avatar: every member, `headimage` an address;
// - a confirmed customer without one: `headimage` "" (no picture yet);
// - a customer whose identity is not confirmed: `mask_realname`,
//   `headimage` and the amounts JSON null, `card_bind` left out unless a card
//   is bound.
QByteArray SandboxServer::answerMe(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  QJsonObject o{{QStringLiteral("mask_realname"), c->authIdentity ? QJsonValue(maskName(c->realname)) : QJsonValue()},
                {QStringLiteral("mask_mobile"), maskMobile(c->mobile)},
                {QStringLiteral("credit_limit"), textOrNull(c->creditLimit)},
                {QStringLiteral("month_repay"), textOrNull(c->monthRepay)},
                {QStringLiteral("authidentity"), c->authIdentity}};
  // card_bind comes from whether any card number is kept for the customer's id.
  const bool cardBind = !cardNumbersOf(QString::number(c->id)).isEmpty();
  if (c->authIdentity || cardBind) o.insert(QStringLiteral("card_bind"), cardBind);
  if (!c->headimage.isEmpty())
    o.insert(QStringLiteral("headimage"), baseUrl() + QStringLiteral("/pages/") + c->headimage);
  else
    o.insert(QStringLiteral("headimage"), c->authIdentity ? QJsonValue(QString()) : QJsonValue());
  return ok(QStringLiteral("成功"), o);
}

QByteArray SandboxServer::answerMeInfo(const Recorded& rec) const {
  const Customer* c = customerByMobile(rec.value(QStringLiteral("mobile")));
  if (!c) return fail(QStringLiteral("该手机号未注册"));
  // The idcard sent is trimmed and compared without case, so a lower-case final x still matches
  // the stored id.
  if (rec.value(QStringLiteral("idcard_no")).trimmed().compare(c->idcard, Qt::CaseInsensitive) != 0)
    return fail(QStringLiteral("身份证号码与实名信息不符"));
  QJsonObject o{{QStringLiteral("realname"), c->realname},
                {QStringLiteral("idcard_no"), maskIdcard(c->idcard)},
                {QStringLiteral("mobile"), maskMobile(c->mobile)},
                {QStringLiteral("family_address"), textOrNull(c->familyAddress)},
                {QStringLiteral("user_type"), c->userType}};
  // School fields are added only for user type 1002.
  if (c->userType == QLatin1String("1002")) {
    o.insert(QStringLiteral("school_name"), c->schoolName);
    o.insert(QStringLiteral("school_address"), c->schoolAddress);
  }
  return ok(QStringLiteral("成功"), o);
}

QByteArray SandboxServer::answerFindContactList(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  QJsonArray items;
  for (const Contact& k : c->contacts)
    items.append(
        QJsonObject{{QStringLiteral("mobile"), maskMobile(k.mobile)}, {QStringLiteral("default"), k.isDefault}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("items"), items}});
}

QByteArray SandboxServer::answerAddCustomerContact(const Recorded& rec) {
  Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const QString mobile = rec.value(QStringLiteral("mobile"));
  if (!isMobile(mobile)) return fail(QStringLiteral("请输入正确的手机号"));
  if (rec.value(QStringLiteral("randcode")) != QLatin1String(kSmsCode)) return fail(QStringLiteral("验证码错误"));
  // A duplicate is reported before the count, even when the list is full; the count includes the
  // customer's own mobile, and a new contact always gets flag 1.
  for (const Contact& k : c->contacts)
    if (k.mobile == mobile) return fail(QStringLiteral("该联系电话已存在"));
  if (c->contacts.size() >= 6) return fail(QStringLiteral("联系电话最多添加5个"));
  c->contacts.append({mobile, 1});
  return ok(QStringLiteral("添加成功"));
}

QByteArray SandboxServer::answerFindCustomerAddressList(const Recorded& rec) const {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  QJsonArray items;
  for (const Address& a : c->addresses)
    items.append(QJsonObject{{QStringLiteral("address"), a.text}, {QStringLiteral("default"), a.isDefault}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("items"), items}});
}

QByteArray SandboxServer::answerAddCustomerAddress(const Recorded& rec) {
  Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const QString province = rec.value(QStringLiteral("province"));
  const QString city = rec.value(QStringLiteral("city"));
  const QString district = rec.value(QStringLiteral("district"));
  const QString street = rec.value(QStringLiteral("street")).trimmed();
  if (province.isEmpty() || city.isEmpty() || district.isEmpty() || street.isEmpty())
    return fail(QStringLiteral("请填写完整的地址信息"));
  // The three region parts must form a known region; the stored address is that region's text
  // followed by the trimmed street.
  const QString region = regions::writtenRegion(province, city, district);
  if (region.isEmpty()) return fail(QStringLiteral("省市区信息有误"));
  // An address added to an empty list gets 0, and every later one gets 1.
  if (c->addresses.size() >= 6) return fail(QStringLiteral("住址最多添加5个"));
  c->addresses.append({region + street, c->addresses.isEmpty() ? 0 : 1});
  return ok(QStringLiteral("添加成功"));
}

QByteArray SandboxServer::answerAbout(const Recorded&) const {
  return ok(QStringLiteral("成功"), {{QStringLiteral("current_version"), QStringLiteral("1.0.0")},
                                     {QStringLiteral("hotline"), QStringLiteral("400-820-1234")},
                                     {QStringLiteral("website"), baseUrl().mid(7)},
                                     {QStringLiteral("corvel"), baseUrl() + QStringLiteral("/pages/company.html")},
                                     {QStringLiteral("weixin"), baseUrl() + QStringLiteral("/pages/weixin.html")}});
}

QByteArray SandboxServer::answerUpload(const Recorded& rec) {
  Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  if (rec.fileBytes.isEmpty()) return fail(QStringLiteral("请选择要上传的图片"));
  // The type is judged only from the first four bytes of the PNG signature; anything else is
  // stored as JPEG.
  const bool png = rec.fileBytes.startsWith("\x89PNG");
  // The counter is kept through resetState, so picture names stay unique across resets.
  const QString name = QStringLiteral("avatar_%1_%2.%3")
                           .arg(c->id)
                           .arg(++m_uploadCount)
                           .arg(png ? QStringLiteral("png") : QStringLiteral("jpg"));
  // Kept: the customer's latest picture, and no more than a few in all.
  if (!c->headimage.isEmpty()) {
    // The customer's previous picture is dropped first, so each customer keeps only the latest.
    m_uploads.remove(c->headimage);
    m_uploadOrder.removeAll(c->headimage);
  }
  m_uploads.insert(name, {png ? QByteArray("image/png") : QByteArray("image/jpeg"), rec.fileBytes});
  m_uploadOrder.append(name);
  while (m_uploadOrder.size() > kKeptUploads) m_uploads.remove(m_uploadOrder.takeFirst());
  c->headimage = name;
  return ok(QStringLiteral("上传成功"), {{QStringLiteral("headimage"), baseUrl() + QStringLiteral("/pages/") + name}});
}

}  // namespace sandbox
