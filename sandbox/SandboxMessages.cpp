// The sandbox's personal messages and activity notices: each customer has
// three pages of each, with read flags that reading a message, opening a
// notice or marking a list read changes (and with them the unread counts).
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sandbox/SandboxAnswers.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// The long text that seeded() gives to the third-newest message and to the newest notice, so each
// customer's lists hold one entry much longer than the rest.
const QString kLongText = QStringLiteral(
    "尊敬的客户：为进一步保障您的资金安全，本公司将于本月25日凌晨0:00至6:00进行系统升级维护。"
    "维护期间，App内的还款、预约、银行卡绑定及更换等功能将暂停使用，其余功能不受影响。"
    "若您的还款日恰逢维护时段，请提前一日完成还款，或在维护结束后当日内完成还款，逾期费用将按规定予以减免。"
    "维护完成后，您可能需要重新登录App并完成手势密码验证。"
    "如在使用过程中遇到任何问题，请拨打客服热线400-820-1234，客服工作时间为每日9:00至21:00。"
    "感谢您一直以来对我们的信任与支持，我们将持续为您提供更安全、更便捷的金融服务。");

}  // namespace

// Per-customer message and notice lists with their read flags. messages() creates it on first use,
// and every answer below reaches a customer's lists through box().
struct SandboxServer::MessagesState {
  // Entries per page for both lists: 20 messages and 18 notices each make 3 pages, since (20 + 7)
  // / 8 = 3 and (18 + 7) / 8 = 3.
  static constexpr int kPageSize = 8;

  struct Message {
    QString id, type, content, time;
    // false means unread; the unread counts and the A000 filter of the message center go by this
    // flag.
    bool read = false;
  };
  struct Notice {
    // page is the file name under /pages/ for a web-page notice (contentType A1) and empty for the
    // others; noticePage() finds notices by it.
    QString id, content, time, contentType, page;
    bool read = false;
  };
  struct Box {
    QList<Message> messages;
    QList<Notice> notices;
  };
  // Filled on demand: a customer gets a box the first time any method asks for it, and each
  // customer's flags are kept apart.
  QHash<QString, Box> boxes;  // by customer id
  // Copied from the server's m_today once, when messages() creates the state; boxes seeded later
  // still date from this value.
  QDate today;                // the day the seeded ones are dated from

  // Every method that reads or changes flags goes through here, so a customer's first call of any
  // kind seeds the same twenty messages and eighteen notices.
  Box& box(const QString& userId) {
    auto it = boxes.find(userId);
    if (it == boxes.end()) it = boxes.insert(userId, seeded(userId, today));
    return it.value();
  }

  // Twenty messages (system "A001" and activity "A002"), one a day from
  // yesterday back, and eighteen notices (text "A0", web page "A1" and
  // without content "A2"), one a day from the day before; newest first.
  static Box seeded(const QString& userId, const QDate& today) {
    static const QStringList system = {
        QStringLiteral("您的本期账单已出，应还金额1260.50元，最后还款日为本月15日，请按时还款。"),
        QStringLiteral("您尾号6789的银行卡已成功设为合同HT20250301001的默认扣款卡。"),
        QStringLiteral("您的Vurav预约申请已受理，门店顾问将在1个工作日内与您联系。"),
        QStringLiteral("您已成功还款1260.50元，感谢您的按时还款，良好的信用记录将为您带来更高额度。"),
        QStringLiteral("您的登录密码已修改成功，如非本人操作请立即联系客服。"),
        QStringLiteral("您的分期申请已审核通过，合同编号HT20250301001，请留意放款通知。"),
    };
    static const QStringList activity = {
        QStringLiteral("春季焕新季：Vurav分期享12期免息，活动截至4月30日。"),
        QStringLiteral("邀请好友成功办理即送100元还款券，多邀多得。"),
        QStringLiteral("您获得一张50元还款券，有效期30天，还款时自动抵扣。"),
        QStringLiteral("驾校分期专享：报名立减300元，名额有限先到先得。"),
    };
    Box b;
    // Ids come from the numeric customer id: customer 3 gets base 300, messages 320 down to 301
    // and notices 368 down to 351. A non-numeric id converts to 0, which gives base 0.
    const int base = userId.toInt() * 100;
    for (int i = 0; i < 20; ++i) {
      Message m;
      m.id = QString::number(base + 20 - i);
      // Every third message from i = 1 on (1, 4, 7, ... 19) is an activity message: seven activity
      // and thirteen system messages.
      const bool isSystem = i % 3 != 1;
      m.type = isSystem ? QStringLiteral("A001") : QStringLiteral("A002");
      // Content cycles through the list of its kind by i; e.g. i = 7 is an activity message and
      // takes activity[7 % 4] = activity[3].
      m.content = i == 2 ? kLongText : (isSystem ? system.at(i % system.size()) : activity.at(i % activity.size()));
      // Date, then a two-digit hour from 9 to 18 and a two-digit minute; for i = 12 that is 13
      // days before today at 11:24 (9 + 12 % 10 = 11, 84 % 60 = 24).
      m.time = QStringLiteral("%1 %2:%3")
                   .arg(today.addDays(-1 - i).toString(Qt::ISODate))
                   .arg(9 + i % 10, 2, 10, QLatin1Char('0'))
                   .arg((i * 7) % 60, 2, 10, QLatin1Char('0'));
      // A fresh box therefore reports 7 unread messages: indices 0 to 5 and 12.
      m.read = i >= 6 && i != 12;  // the newest six and one older are unread
      b.messages.append(m);
    }
    static const QStringList texts = {
        QStringLiteral("关于系统升级维护的公告"),
        QStringLiteral("Vurav全新上线，门店预约更便捷"),
        QStringLiteral("清明节假期客服时间调整通知"),
        QStringLiteral("防范电信诈骗，保护个人信息安全"),
        QStringLiteral("还款方式新增银行代扣，操作指南请查看详情"),
        QStringLiteral("合作门店新增32家，覆盖更多城市"),
    };
    for (int i = 0; i < 18; ++i) {
      Notice n;
      n.id = QString::number(base + 50 + 18 - i);
      // Types cycle A0, A1, A2 by i, so six of the eighteen notices are web pages with a page of
      // their own.
      n.contentType = i % 3 == 0 ? QStringLiteral("A0") : i % 3 == 1 ? QStringLiteral("A1") : QStringLiteral("A2");
      n.content = i == 0 ? kLongText : texts.at(i % texts.size());
      // A web-page notice opens a page of its own.
      n.page = n.contentType == QLatin1String("A1") ? QStringLiteral("notice_%1.html").arg(n.id) : QString();
      // Notices carry only a date; the newest is two days before today, one day older than the
      // newest message.
      n.time = today.addDays(-2 - i).toString(Qt::ISODate);
      // A fresh box has five unread notices: indices 0 to 4.
      n.read = i >= 5;
      b.notices.append(n);
    }
    return b;
  }

  template <typename T>
  static QList<T> pageOf(const QList<T>& all, int page) {
    // Page 1 starts at index 0, page 3 at 16 and holds the last 4 messages; a page past the end
    // gives an empty list. Callers raise page to at least 1 first.
    return all.mid((page - 1) * kPageSize, kPageSize);
  }
  // Pages needed for n entries, rounded up, and at least 1, so an empty list still reports one
  // page.
  static int pageCount(int n) { return qMax(1, (n + kPageSize - 1) / kPageSize); }
};

// Creates the shared state on first use; until then m_messages stays null, and noticePage()
// answers nothing.
SandboxServer::MessagesState& SandboxServer::messages() {
  if (!m_messages) {
    m_messages = std::make_shared<MessagesState>();
    m_messages->today = m_today;
  }
  return *m_messages;
}

int SandboxServer::unreadMessagesOf(const QString& userId) {
  int n = 0;
  // Counts by walking the whole list; calling this seeds the customer's box if it had none.
  for (const auto& m : messages().box(userId).messages) n += m.read ? 0 : 1;
  return n;
}

int SandboxServer::unreadNoticesOf(const QString& userId) {
  int n = 0;
  for (const auto& m : messages().box(userId).notices) n += m.read ? 0 : 1;
  return n;
}

// Marks both lists read at once, unlike the two set-read answers below, which each change one
// list.
void SandboxServer::markMessagesRead(const QString& userId) {
  MessagesState::Box& box = messages().box(userId);
  for (auto& m : box.messages) m.read = true;
  for (auto& n : box.notices) n.read = true;
}

std::optional<PageContent> SandboxServer::noticePage(const QString& name) const {
  // Const, so it never creates state or seeds boxes: only notices of customers whose boxes already
  // exist have pages. The prefix test skips the search for other names.
  if (!m_messages || !name.startsWith(QLatin1String("notice_"))) return std::nullopt;
  // Searches every customer's notices, so the page of any seeded customer's notice is served.
  for (const MessagesState::Box& box : std::as_const(m_messages->boxes))
    for (const MessagesState::Notice& n : box.notices)
      if (n.page == name) return PageContent{"text/html; charset=utf-8", noticePageHtml(n.content, n.time)};
  return std::nullopt;
}

// Opening a notice needs no login: it only counts as read for a customer.
QByteArray SandboxServer::answerActivityNoticeDetail(const Recorded& rec) {
  const QString msgId = rec.value(QStringLiteral("msg_id"));
  if (msgId.isEmpty()) return fail(QStringLiteral("缺少参数msg_id"));
  // Only a known customer's flag changes; with no customer the answer is still success.
  if (const Customer* c = customerByUi(rec))
    for (auto& n : messages().box(QString::number(c->id)).notices)
      if (n.id == msgId) n.read = true;
  return ok(QStringLiteral("成功"));
}

QByteArray SandboxServer::answerMessageCenter(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const MessagesState::Box& box = messages().box(QString::number(c->id));
  // A missing or non-numeric page converts to 0 and is raised to 1.
  const int page = qMax(1, rec.value(QStringLiteral("page")).toInt());
  const QString type = rec.value(QStringLiteral("msg_type"));
  // Empty lists all messages, A000 only unread ones, A001 and A002 one kind; any other value fails
  // before anything is read.
  if (!type.isEmpty() && type != QLatin1String("A000") && type != QLatin1String("A001") &&
      type != QLatin1String("A002"))
    return fail(QStringLiteral("消息类型错误"));
  QList<MessagesState::Message> chosen;
  for (const auto& m : box.messages)
    if (type.isEmpty() || (type == QLatin1String("A000") ? !m.read : m.type == type)) chosen.append(m);
  QJsonArray items;
  for (const auto& m : MessagesState::pageOf(chosen, page))
    items.append(QJsonObject{{QStringLiteral("id"), m.id},
                             {QStringLiteral("status"), m.read ? "1" : "0"},
                             {QStringLiteral("msg_type"), m.type},
                             {QStringLiteral("content"), m.content},
                             {QStringLiteral("create_time"), m.time}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("lastPage"), MessagesState::pageCount(int(chosen.size()))},
                                     {QStringLiteral("items"), items}});
}

QByteArray SandboxServer::answerActivityNotice(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const MessagesState::Box& box = messages().box(QString::number(c->id));
  const int page = qMax(1, rec.value(QStringLiteral("page")).toInt());
  QJsonArray items;
  // html_url joins baseUrl() and the page name, pointing at this server's /pages/ route, which
  // serves it through noticePage().
  for (const auto& n : MessagesState::pageOf(box.notices, page))
    items.append(QJsonObject{
        {QStringLiteral("id"), n.id},
        {QStringLiteral("is_read"), n.read ? "1" : "0"},
        {QStringLiteral("content"), n.content},
        {QStringLiteral("publish_time"), n.time},
        {QStringLiteral("content_type"), n.contentType},
        {QStringLiteral("html_url"), n.page.isEmpty() ? QString() : baseUrl() + QStringLiteral("/pages/") + n.page}});
  return ok(QStringLiteral("成功"), {{QStringLiteral("lastPage"), MessagesState::pageCount(int(box.notices.size()))},
                                     {QStringLiteral("items"), items}});
}

QByteArray SandboxServer::answerMessageSetRead(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  // Changes only messages; notices keep their flags.
  for (auto& m : messages().box(QString::number(c->id)).messages) m.read = true;
  return ok(QStringLiteral("全部标记为已读"));
}

QByteArray SandboxServer::answerActivityNoticeSetRead(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  for (auto& n : messages().box(QString::number(c->id)).notices) n.read = true;
  return ok(QStringLiteral("全部标记为已读"));
}

QByteArray SandboxServer::answerMessageDetail(const Recorded& rec) {
  const Customer* c = customerByUi(rec);
  if (!c) return notLoggedIn();
  const QString msgId = rec.value(QStringLiteral("msg_id"));
  // Reading a message marks it read before answering, so the next unread count is one lower; an id
  // that matches nothing, an empty one included, fails.
  for (auto& m : messages().box(QString::number(c->id)).messages) {
    if (m.id != msgId) continue;
    m.read = true;
    return ok(QStringLiteral("成功"),
              {{QStringLiteral("message_detail"), QJsonObject{{QStringLiteral("id"), m.id},
                                                              {QStringLiteral("create_time"), m.time},
                                                              {QStringLiteral("content"), m.content}}}});
  }
  return fail(QStringLiteral("消息不存在"));
}

}  // namespace sandbox
