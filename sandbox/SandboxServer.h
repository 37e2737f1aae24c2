#pragma once
// lumo-sandbox: a local server that speaks the client's server protocol, for
// tests and for trying the client on a desktop.
//
//   POST /api/<Interface>/interface   form body (UTF-8), answered with one JSON object
//   POST /file/upload/headimage        multipart body with text fields and the file part "ID_A"
//   GET  /pages/<name>                 small HTML pages and pictures (static-resource answers)
//
// Every POST must carry a valid `sign`; every request is recorded for tests.
// Tests can replace the answer of an interface (JSON, failure, HTML error page,
// dropped connection) and delay it.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxPages.h"

class QHttpServerRequest;
class QTcpSocket;

namespace sandbox {

// One request as the sandbox received it.
struct Recorded {
  QString path;                           // URL path, e.g. "/api/Login/interface"
  QString interface;                      // "Login"; "headimage" for the upload; empty for pages and unknown paths
  QList<QPair<QString, QString>> fields;  // in body order, repeats kept (`sign` included)
  QByteArray fileBytes;                   // the upload's "ID_A" file part, else empty
  bool signOk = false;                    // true for page fetches (they are not signed)

  // The last value of a field, or a null QString when the field is absent.
  QString value(const QString& name) const;
  bool has(const QString& name) const;
};

class SandboxHttpFront;
struct ApplicationBook;
struct ApplicationRecord;
struct Contract;

class SandboxServer : public QObject {
  Q_OBJECT

 public:
  // The SMS code every "sent" code has; any other randcode is refused.
  static constexpr const char* kSmsCode = sandbox::kSmsCode;
  // `result` values of the sandbox's own refusals.
  static constexpr int kResultFailed = 1;              // a refused business request (wrong password, ...)
  static constexpr int kResultNotLoggedIn = 2;         // `ui` missing or unknown where a customer is needed
  static constexpr int kResultSignFailed = 99;         // "签名校验失败"
  static constexpr int kResultUnknownInterface = 404;  // "未知接口"
  static constexpr int kResultBadContentType = 415;    // "不支持的请求格式" (a form that is not form-encoded)
  // The interface name under which the avatar upload is recorded and overridden.
  static constexpr const char* kUploadInterface = "headimage";
  // The cloud place search (sandbox/SandboxMap.cpp): radius searches in the
  // partner-store table, POST kPlaceSearchPath, recorded and overridable as
  // the interface kPlaceSearchInterface; map tiles under GET /tiles/z/x/y.png.
  static constexpr const char* kPlaceSearchPath = "/cloud/around";
  static constexpr const char* kPlaceSearchInterface = "PlaceSearch";
  // Override count meaning "until cleared".
  static constexpr int kUntilCleared = -1;

  using Recorded = sandbox::Recorded;

  explicit SandboxServer(QObject* parent = nullptr);
  ~SandboxServer() override;

  // Listens on 127.0.0.1 only; port 0 picks a free port. Returns the port, or 0
  // when listening failed.
  quint16 listen(quint16 port = 0);
  quint16 port() const { return m_port; }
  // "http://127.0.0.1:<port>"
  QString baseUrl() const;
  // A connection on which nothing arrives or leaves for this long is closed
  // (default 30 s); an answer held back on purpose does not count.
  void setIdleTimeoutMs(int ms);
  // A request must arrive whole within this time from its first byte, however
  // slowly it comes (default 30 s); else it is answered 408 and the
  // connection closed.
  void setRequestTimeoutMs(int ms);
  // At most this many connections are open at once (default 256): past it the
  // longest idle one is closed, or a new one answered 503 and closed when
  // none is idle.
  void setMaxConnections(int n);
  int openConnections() const;
  // Of these, the ones with neither a request half-way in nor an answer owed.
  int idleConnections() const;
  // The largest body a request may carry, by path: a form, an avatar picture,
  // anything else. A larger one is answered 413 from its headers, unread.
  static constexpr qint64 kFormBodyLimit = 1024 * 1024;
  static constexpr qint64 kUploadBodyLimit = 8 * 1024 * 1024;
  static constexpr qint64 kOtherBodyLimit = 64 * 1024;
  static qint64 bodyLimitFor(const QString& path);
  // The avatar pictures kept to serve: each customer's latest, at most this many.
  static constexpr int kKeptUploads = 16;

  // ---- recorded requests ----
  QList<Recorded> requests() const { return m_requests; }
  QList<Recorded> requestsFor(const QString& iface) const;
  int countFor(const QString& iface) const;
  void clearRequests() { m_requests.clear(); }

  // ---- per-interface test overrides ----
  // Each holds until cleared, or for the next `times` requests of the interface
  // (times > 0), after which the normal answer returns. A request answered by an
  // override changes no state. answerJson, failWith, answerNonJson and
  // dropConnection replace one another; delayAnswer is independent of them and
  // delays whatever answer (or drop) the request gets.
  void answerJson(const QString& iface, const QByteArray& body, int times = kUntilCleared);
  void failWith(const QString& iface, int result, const QString& message, int times = kUntilCleared);
  // HTTP 502 with an HTML error page.
  void answerNonJson(const QString& iface, int times = kUntilCleared);
  // The answer is computed (and state changed) at once and sent after `ms`.
  void delayAnswer(const QString& iface, int ms, int times = kUntilCleared);
  // How a dropped connection ends.
  enum class Drop {
    // Headers that promise a body, then the close: a transport failure
    // (QNetworkReply::RemoteHostClosedError) for any client.
    AfterHeaders,
    // The close right after the request was read, before any byte of an
    // answer: the case in which an HTTP client may send the request again by
    // itself (Qt does with a body it can rewind).
    BeforeAnyByte,
  };
  // The request is acted on as usual (its answer computed, state changed), but
  // what reaches the client cannot be read: a gateway's HTML page (502), the
  // first half of the body (framed as whole), or an empty body (200).
  // Independent of the overrides above, like delayAnswer.
  enum class Spoil { GatewayPage, CutBody, EmptyBody };
  void spoilAnswer(const QString& iface, Spoil how, int times = kUntilCleared);
  // The connection is closed before an answer is complete.
  void dropConnection(const QString& iface, int times = kUntilCleared, Drop how = Drop::AfterHeaders);
  void clearOverride(const QString& iface);
  void clearOverrides();
  // Answers (or drops) computed and waiting for their delay to pass.
  int heldAnswers() const { return m_held; }

  // ---- today ----
  // The day the seeded dates are told from (applications, contracts and
  // their instalments, bookings, booked withholdings, messages and notices)
  // and before which nothing is booked: the day the server was made, unless
  // set. Setting it seeds everything afresh from that day (as resetState()).
  QDate today() const { return m_today; }
  void setToday(const QDate& day);

  // ---- customers ----
  bool isRegistered(const QString& mobile) const;
  bool hasTradePassword(const QString& mobile) const;
  bool isDeviceFamiliar(const QString& mobile) const;
  void setDeviceFamiliar(const QString& mobile, bool familiar);
  // The customer's id as the client sends it in `ui` ("10086"); empty when unknown.
  QString userIdOf(const QString& mobile) const;
  // Lower-case hex MD5 of the login / trade password; empty when unknown or unset.
  QString passwordMd5Of(const QString& mobile) const;
  QString tradePasswordMd5Of(const QString& mobile) const;
  // The mobile number of the customer with this `ui`; empty when unknown.
  QString mobileOfUserId(const QString& userId) const;
  // Back to the seeded customers (overrides and records are kept).
  void resetState();

  // ---- loan applications (SandboxApplications.cpp) ----
  // A customer's applications and the contracts of the granted ones are one
  // book (SandboxBook.h): a contract's id is its application's order id.
  // `MeApply` answers pages of this many applications.
  static constexpr int kApplicationPageSize = 7;
  // The status of an order ("" when there is none) and the reason texts
  // of its cancellation.
  QString applicationStatus(const QString& orderId) const;
  QStringList cancelReasonOf(const QString& orderId) const;
  // Order ids of a customer's applications, newest first.
  QStringList applicationIds(const QString& mobile) const;
  // ---- messages and notices (SandboxMessages.cpp) ----
  // Unread personal messages / notices of a customer (by id): the home page's counters.
  int unreadMessagesOf(const QString& userId);
  int unreadNoticesOf(const QString& userId);
  // Marks every message and notice of a customer read.
  void markMessagesRead(const QString& userId);

  // ---- bank cards (SandboxCards.cpp) ----
  // Each customer's cards are kept in one store behind every card interface
  // (`MeBankCardInfo`, `MeBankCardDefaultSet`, `MeBankCardInfoAdd`,
  // `RepaymentInto`, `Repayment`, `RepaymentOrder`), and each contract in
  // repayment is debited from one of them.
  // The id of the card a contract is debited from; empty when unknown.
  QString defaultCardOf(const QString& userId, const QString& contractId);
  // The full numbers of a customer's cards, in the order they are listed.
  QStringList cardNumbersOf(const QString& userId);

  // ---- bills, cards and payments (SandboxBills.cpp) ----
  // The path of the payment provider's notice ("the order was paid"), which the
  // payment kit posts unsigned, and the name it is recorded and overridden under.
  static constexpr const char* kKitNoticePath = "/kit/pay";
  static constexpr const char* kKitNoticeInterface = "kitpay";
  // Opens a payment order for instalments of a contract (or its whole
  // settlement) and answers the payment text of a `Repayment` answer: a JSON
  // text {"payObject":{order_no, amount, card_tail, ...}}. Empty when the
  // customer or contract is unknown. The order number is in *orderNo.
  QString openPaymentOrder(const QString& userId, const QString& contractId, const QStringList& planIds, bool settle,
                           const QString& cardTail, QString* orderNo = nullptr);
  // A plan's status ("A0".."A4"), empty when unknown.
  QString planStatus(const QString& planId) const;

 signals:
  // After a request has been recorded, before it is answered.
  void requestReceived(const QString& iface);
  // One line per request (interface and sign check, never field values) and one
  // per SMS code "sent".
  void logLine(const QString& line);

 private:
  friend class SandboxHttpFront;

  struct Contact {
    QString mobile;
    int isDefault = 1;  // the answer's `default`: 0 the default entry, 1 another
  };
  struct Address {
    QString text;
    int isDefault = 1;
  };
  struct Customer {
    int id = 0;
    QString mobile;
    QString realname;
    QString passwordMd5;
    QString idcard;
    QString tradePasswordMd5;  // empty: none set
    QString headimage;         // full address, empty: none
    QString creditLimit;       // text amount, empty: null
    QString monthRepay;        // text amount, empty: null
    bool deviceFamiliar = true;
    bool authIdentity = false;
    QString userType;  // "1001" worker, "1002" student
    QString familyAddress;
    QString schoolName;
    QString schoolAddress;
    QList<Contact> contacts;
    QList<Address> addresses;
  };
  struct Override {
    enum Kind { Json, NonJson, Drop } kind = Json;
    QByteArray body;
    int times = kUntilCleared;
    SandboxServer::Drop drop = SandboxServer::Drop::AfterHeaders;
  };
  struct Delay {
    int ms = 0;
    int times = kUntilCleared;
  };
  struct Spoiling {
    Spoil how = Spoil::GatewayPage;
    int times = kUntilCleared;
  };
  struct Reply {
    bool drop = false;
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    bool dropBeforeAnyByte = false;  // with drop: not even headers
  };

  void handle(const QHttpServerRequest& request, QTcpSocket* socket);
  Reply answerFor(const Recorded& rec);
  Reply interfaceAnswer(const Recorded& rec);
  Reply pageAnswer(const QString& name) const;
  void deliver(const Reply& reply, QTcpSocket* socket, int delayMs);
  void setOverride(const QString& iface, const Override& o);

  QByteArray answerStaticResource(const Recorded& rec) const;
  QByteArray answerAccessIn(const Recorded& rec) const;
  QByteArray answerLogin(const Recorded& rec) const;
  QByteArray answerVerify(const Recorded& rec);
  QByteArray answerReg(const Recorded& rec);
  QByteArray answerDeviceVerify(const Recorded& rec);
  QByteArray answerPasswordChange(const Recorded& rec);
  QByteArray answerPasswordReset(const Recorded& rec);
  QByteArray answerBuyPasswordSet(const Recorded& rec);
  QByteArray answerBuyPasswordReset(const Recorded& rec);
  QByteArray answerMe(const Recorded& rec);
  QByteArray answerMeInfo(const Recorded& rec) const;
  QByteArray answerFindContactList(const Recorded& rec) const;
  QByteArray answerAddCustomerContact(const Recorded& rec);
  QByteArray answerFindCustomerAddressList(const Recorded& rec) const;
  QByteArray answerAddCustomerAddress(const Recorded& rec);
  QByteArray answerAbout(const Recorded& rec) const;
  QByteArray answerUpload(const Recorded& rec);
  QByteArray answerMeApply(const Recorded& rec) const;
  QByteArray answerMeApplyDetail(const Recorded& rec);
  QByteArray answerMeApplyCancel(const Recorded& rec);
  void seedApplications();
  // A customer's applications, newest first: bookings, then the seeded history.
  QList<ApplicationRecord> applicationsOf(int customerId) const;
  Reply answerPlaceSearch(const Recorded& rec) const;
  Reply tileAnswer(const QString& path) const;
  // Loan products (SandboxProducts.cpp).
  QByteArray answerZaqChInto(const Recorded& rec) const;
  QByteArray answerTenorList(const Recorded& rec) const;
  QByteArray answerZaqchCalculator(const Recorded& rec) const;
  QByteArray answerTenorCalculator(const Recorded& rec) const;

  struct MessagesState;
  MessagesState& messages();
  // The page of a web-page notice listed by `ActivityNotice` ("notice_<id>.html").
  std::optional<PageContent> noticePage(const QString& name) const;
  QByteArray answerActivityNoticeDetail(const Recorded& rec);
  QByteArray answerMessageCenter(const Recorded& rec);
  QByteArray answerActivityNotice(const Recorded& rec);
  QByteArray answerMessageSetRead(const Recorded& rec);
  QByteArray answerActivityNoticeSetRead(const Recorded& rec);
  QByteArray answerMessageDetail(const Recorded& rec);
  std::shared_ptr<MessagesState> m_messages;
  struct CardsState;
  CardsState& cards();
  QByteArray answerMeBankCardInfo(const Recorded& rec);
  QByteArray answerMeBankCardDefaultSet(const Recorded& rec);
  std::shared_ptr<CardsState> m_cards;
  // One bound card, as the card store keeps it.
  struct BankCard {
    QString id, bankCode, bankName, number, mobile;
  };
  // The banks of `BankList`, whose codes cards are bound with: (code, name).
  static const QList<QPair<QString, QString>>& bankList();
  static QString bankNameOf(const QString& code);
  const BankCard* cardById(const QString& userId, const QString& cardId);
  const BankCard* cardByNumber(const QString& userId, const QString& number);
  // The card a contract is debited from; null when the customer has none.
  const BankCard* debitCardOf(const QString& userId, const QString& contractId);
  // Binds a card (a number not yet bound) and answers it.
  BankCard bindCard(const QString& userId, const QString& bankCode, const QString& number, const QString& mobile);
  // Makes a card the one a contract is debited from.
  void setDebitCard(const QString& userId, const QString& contractId, const QString& cardId);
  // A contract in repayment as the card list shows it (SandboxBills.cpp).
  struct ContractRef {
    QString id, code, product, dealTime;
  };
  QList<ContractRef> repayingContractsOf(const QString& userId);
  // Each contract in repayment with the id of the card it is debited from.
  QList<QPair<ContractRef, QString>> debitedContractsOf(const QString& userId);
  // A customer's granted applications (those with a contract), in list order.
  QList<ApplicationRecord*> grantedOf(const QString& userId);
  // The one lookup of the bills handlers: the customer of a request and the
  // contract its `contract_id` names, or the refusal a server gives without
  // them (not logged in, no such contract of this customer).
  struct ContractCall {
    const Customer* customer = nullptr;
    QString userId;
    ApplicationRecord* application = nullptr;
    Contract* contract = nullptr;
    QByteArray refusal;
  };
  ContractCall contractCall(const Recorded& rec);
  // The card a repayment or a booking is made with: a card of the customer's,
  // or a typed-in number not bound yet (newBank, newNumber, newMobile), or
  // the refusal (a card id or number that is not the customer's).
  struct CardChoice {
    const BankCard* card = nullptr;
    QString newBank, newNumber, newMobile;
    QString refusal;
  };
  CardChoice cardChoice(const Recorded& rec, const QString& userId, const QString& contractId);
  QByteArray tradePasswordRefusal(const Recorded& rec, const Customer& customer) const;

  struct BillsState;
  BillsState& bills();
  QByteArray answerBankList(const Recorded& rec) const;
  QByteArray answerKitNotice(const Recorded& rec);
  QByteArray answerMeContractBillV1(const Recorded& rec);
  QByteArray answerMePlanBillV1(const Recorded& rec);
  QByteArray answerRepaymentInto(const Recorded& rec);
  QByteArray answerRepayment(const Recorded& rec);
  QByteArray answerRepaymentOrder(const Recorded& rec);
  QByteArray answerCallBack(const Recorded& rec);
  QByteArray answerMeBankCardInfoAdd(const Recorded& rec);
  QByteArray answerMeMonthBill(const Recorded& rec);
  QByteArray answerMeContractBill(const Recorded& rec);
  QByteArray answerMePlanBill(const Recorded& rec);
  std::shared_ptr<BillsState> m_bills;

  Customer* customerByMobile(const QString& mobile);
  const Customer* customerByMobile(const QString& mobile) const;
  Customer* customerByUi(const Recorded& rec);
  const Customer* customerByUi(const Recorded& rec) const;
  void seed();

  SandboxHttpFront* m_http = nullptr;
  QDate m_today = QDate::currentDate();
  quint16 m_port = 0;
  QList<Recorded> m_requests;
  QHash<QString, Override> m_overrides;
  QHash<QString, Delay> m_delays;
  QHash<QString, Spoiling> m_spoils;
  QMap<QString, Customer> m_customers;  // by mobile
  int m_nextId = 10100;
  int m_uploadCount = 0;
  int m_held = 0;
  int m_idleTimeoutMs = 30000;
  int m_requestTimeoutMs = 30000;
  int m_maxConnections = 256;
  QStringList m_uploadOrder;  // names in m_uploads, oldest first
  // The key and table the place search accepts: the shipped settings'.
  QString m_mapKey = QStringLiteral("5f1c3a9e0b7d4e2a8c6f1b3d9e7a2c4f");
  QString m_storeTableId = QStringLiteral("55d2b3c5e4b0a1f2c3d4e5f6");
  QHash<QString, QPair<QByteArray, QByteArray>> m_uploads;  // page name -> (mime type, bytes)
  std::shared_ptr<ApplicationBook> m_applications;
};

}  // namespace sandbox
