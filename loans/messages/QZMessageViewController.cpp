#include "loans/messages/QZMessageViewController.h"

#include "core/GloablConfig.h"
#include "core/NoneRecord.h"
#include "core/QZWebViewController.h"
#include "loans/messages/QZGgdetailViewController.h"
#include "loans/messages/QZMessegedetailViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/views/FrameAnimation.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {

const QString kPersonalCache = QStringLiteral("message");
const QString kNoticeCache = QStringLiteral("ggmessage");
constexpr double kSegmentHeight = 40;
constexpr double kFilterRowHeight = 40;
constexpr double kStripHeight = 39;
// The room the unread strip gives back when it is closed, and when the list
// is marked all read.
constexpr double kStripMove = 39;
constexpr double kMarkAllMove = 40;
constexpr int kTagFirstFilter = 2000;
constexpr int kTagDot = 2006;

QString flagOf(const JsonValue& v) { return v.toText(); }

QList<MessageRecord> recordsOf(const JsonValue& items, const QString& flagKey) {
  QList<MessageRecord> out;
  for (const JsonValue& item : items.elements()) out.append({item, flagOf(item[flagKey])});
  return out;
}

void moveTableUp(TableView* table, double by) {
  if (!table) return;
  QRectF f = table->frame();
  f.setTop(f.top() - by);  // keeps the bottom: the table grows by as much
  table->setFrame(f);
}

}  // namespace

const QList<QZMessageViewController::Filter>& QZMessageViewController::filters() {
  static const QList<Filter> f = {
      {QStringLiteral("tz_01"), QStringLiteral("全部消息"), QStringLiteral("")},
      {QStringLiteral("tz_02"), QStringLiteral("活动消息"), QStringLiteral("A002")},
      {QStringLiteral("tz_03"), QStringLiteral("系统消息"), QStringLiteral("A001")},
      {QStringLiteral("tz_04"), QStringLiteral("未读消息"), QStringLiteral("A000")},
  };
  return f;
}

QZMessageViewController::QZMessageViewController(QObject* parent) : BaseViewController(parent) {}

// ---------------------------------------------------------------- building

void QZMessageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("通知"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  view()->setBackgroundColor(rgb(237, 236, 233));
  buildSegments();
  const double top = 64 + kSegmentHeight;
  const QRectF pageFrame(0, top, screen::width(), screen::height() - top);
  // The notice page lies under the personal page; the segments show one or the other.
  buildNoticePage(pageFrame);
  buildPersonalPage(pageFrame);
  showCounters();
  setupRefresh();
  GgsetupRefresh();
  initSelectbtn();
  typeNum = 1;
  request_MessageCenter();
  request_ActivityNotice();
}

void QZMessageViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (isViewLoaded()) showCounters();
}

void QZMessageViewController::showCounters() {
  if (tiaolabel) tiaolabel->setText(QString::number(GloablConfig::shared()->msg_person));
  if (tiaolabel1) tiaolabel1->setText(QString::number(GloablConfig::shared()->msg_notice));
}

void QZMessageViewController::buildSegments() {
  const double w = screen::width();
  auto* bar = new View(QRectF(0, 64, w, kSegmentHeight), view());
  bar->setBackgroundColor(Qt::white);
  auto segment = [&](const QString& title, double x) {
    auto* b = new Button(QRectF(x, 0, w / 2, kSegmentHeight - 2), bar);
    b->setTitle(title);
    b->setTitleFont(fonts::system(15));
    return b;
  };
  gerenbtn = segment(QStringLiteral("个人消息"), 0);
  gerenbtn->setTitleColor(themeRed());
  gerenbtn->setOnTap([this](Button* b) { gerenbtn_(b); });
  gonggaobtn = segment(QStringLiteral("活动公告"), w / 2);
  gonggaobtn->setTitleColor(Qt::black);
  gonggaobtn->setOnTap([this](Button* b) { huodong(b); });
  redstrip = new View(QRectF(0, kSegmentHeight - 2, w / 2, 2), bar);
  redstrip->setBackgroundColor(themeRed());
}

View* QZMessageViewController::buildStrip(MessageList& list, const QString& unit,
                                          void (QZMessageViewController::*markAll)(Button*),
                                          void (QZMessageViewController::*close)(Button*)) {
  const double w = screen::width();
  auto* strip = new View(QRectF(0, list.pageView == view1 ? kFilterRowHeight : 0, w, kStripHeight), list.pageView);
  strip->setBackgroundColor(rgb(245, 245, 245));
  auto* before = new Label(QRectF(15, 0, 30, kStripHeight), strip);
  before->setText(QStringLiteral("您有"));
  before->setFont(fonts::named(QStringLiteral("Arial"), 13));
  before->setTextColor(rgb(102, 102, 102));
  auto* count = new Label(QRectF(45, 0, 40, kStripHeight), strip);
  count->setFont(fonts::named(QStringLiteral("Arial"), 13));
  count->setTextColor(themeRed());
  count->setAlignment(Qt::AlignCenter);
  list.count = count;
  auto* after = new Label(QRectF(85, 0, 110, kStripHeight), strip);
  after->setText(unit);
  after->setFont(fonts::named(QStringLiteral("Arial"), 13));
  after->setTextColor(rgb(102, 102, 102));
  auto* all = new Button(QRectF(w - 120, 7, 72, 25), strip);
  all->setTitle(QStringLiteral("一键已读"));
  all->setTitleFont(fonts::system(13));
  all->setTitleColor(themeRed());
  all->setBorder(themeRed(), 1);
  all->setCornerRadius(3);
  all->setOnTap([this, markAll](Button* b) { (this->*markAll)(b); });
  auto* x = new Button(QRectF(w - 40, 0, 40, kStripHeight), strip);
  x->setTitle(QStringLiteral("✕"));
  x->setTitleFont(fonts::system(14));
  x->setTitleColor(rgb(153, 153, 153));
  x->setOnTap([this, close](Button* b) { (this->*close)(b); });
  list.strip = strip;
  if (&list == &personal) {
    oneKeyButton = all;
    guanbiButton = x;
  } else {
    oneKey1Button = all;
    huanbi1Button = x;
  }
  return strip;
}

void QZMessageViewController::buildTable(MessageList& list, const QRectF& frame) {
  auto* table = new TableView(frame, list.pageView);
  table->setBackgroundColor(Qt::white);
  table->registerCell(QStringLiteral("messageCell"), [](TableViewCell* c) {
    const double w = screen::width();
    auto* icon = new View(QRectF(15, 12, 36, 36), c);
    icon->setTag(1000);
    icon->setCornerRadius(2);
    icon->setBackgroundColor(rgb(243, 169, 81));
    auto* glyph = new Label(QRectF(0, 0, 36, 36), icon);
    glyph->setText(QStringLiteral("✉"));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setTextColor(Qt::white);
    glyph->setFont(fonts::system(18));
    auto* dot = new View(QRectF(46, 9, 8, 8), c);
    dot->setTag(kTagDot);
    dot->setBackgroundColor(themeRed());
    dot->setCornerRadius(4);  // round: half its width
    auto* content = new Label(QRectF(63, 10, w - 78, 20), c);
    content->setTag(1001);
    content->setFont(fonts::named(QStringLiteral("Arial"), 14));
    content->setTextColor(rgb(51, 51, 51));
    auto* time = new Label(QRectF(63, 32, w - 78, 18), c);
    time->setTag(1002);
    time->setFont(fonts::named(QStringLiteral("Arial"), 12));
    time->setTextColor(rgb(153, 153, 153));
  });
  table->registerCell(QStringLiteral("FinishedCell"), [](TableViewCell* c) {
    auto* l = new Label(QRectF(0, 0, screen::width(), kFinishedHeight), c);
    l->setText(QStringLiteral("没有更多消息了"));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(fonts::system(13));
    l->setTextColor(rgb(170, 170, 170));
  });
  MessageList* l = &list;
  table->setNumberOfRows([this, l](int) { return rowCount(*l); });
  table->setHeightForRow([l](IndexPath ip) { return ip.row < l->rows.size() ? kRowHeight : kFinishedHeight; });
  table->setCellForRow([this, l](TableView* t, IndexPath ip) { return cellFor(*l, t, ip); });
  table->setTableFooterView(new View);  // no separators under the last row
  list.table = table;
}

void QZMessageViewController::buildPersonalPage(const QRectF& frame) {
  const double w = screen::width();
  auto* page = new View(frame, view());
  page->setBackgroundColor(rgb(237, 236, 233));
  view1 = page;
  personal.pageView = page;

  // The filter row: the current filter's name and the control that opens the panel.
  auto* row = new View(QRectF(0, 0, w, kFilterRowHeight), page);
  row->setBackgroundColor(Qt::white);
  alllabel = new Label(QRectF(15, 0, 150, kFilterRowHeight), row);
  alllabel->setText(filters().first().name);
  alllabel->setFont(fonts::named(QStringLiteral("Arial"), 14));
  alllabel->setTextColor(rgb(51, 51, 51));
  auto* open = new Button(QRectF(w - 90, 0, 90, kFilterRowHeight), row);
  open->setTitle(QStringLiteral("筛选 ▾"));
  open->setTitleFont(fonts::system(14));
  open->setTitleColor(rgb(102, 102, 102));
  open->setOnTap([this](Button* b) { zhankaibtn(b); });
  zhankaiButton = open;
  auto* line = new View(QRectF(0, kFilterRowHeight - 0.5, w, 0.5), row);
  line->setBackgroundColor(rgb(199, 198, 203));

  grayView = buildStrip(personal, QStringLiteral("条未读消息"), &QZMessageViewController::oneKey,
                        &QZMessageViewController::guanbibtn);
  tiaolabel = personal.count;
  const double top = kFilterRowHeight + kStripHeight;
  buildTable(personal, QRectF(0, top, w, frame.height() - top));
  tableView = personal.table;
  tableView->setOnDidSelect(
      [this](IndexPath ip) { didSelect(personal, ip, GloablConfig::shared()->msg_person, tiaolabel); });
}

void QZMessageViewController::buildNoticePage(const QRectF& frame) {
  auto* page = new View(frame, view());
  page->setBackgroundColor(rgb(237, 236, 233));
  view2 = page;
  notices.pageView = page;
  grayView1 = buildStrip(notices, QStringLiteral("条未读公告"), &QZMessageViewController::oneKey1,
                         &QZMessageViewController::huanbibtn1);
  tiaolabel1 = notices.count;
  buildTable(notices, QRectF(0, kStripHeight, screen::width(), frame.height() - kStripHeight));
  ggtableView = notices.table;
  ggtableView->setOnDidSelect(
      [this](IndexPath ip) { didSelect(notices, ip, GloablConfig::shared()->msg_notice, tiaolabel1); });
}

void QZMessageViewController::setupPager(MessageList& list, void (QZMessageViewController::*request)()) {
  list.pager = new Pager(list.table, {.refreshingText = QStringLiteral("正在刷新中..."),
                                      .loadingText = QStringLiteral("正在加载中..."),
                                      .load = [this, request] { (this->*request)(); }});
  list.header = list.pager->header;
  list.footer = list.pager->footer;
}

void QZMessageViewController::setupRefresh() { setupPager(personal, &QZMessageViewController::request_MessageCenter); }

void QZMessageViewController::GgsetupRefresh() {
  setupPager(notices, &QZMessageViewController::request_ActivityNotice);
}

void QZMessageViewController::initSelectbtn() {
  const double w = screen::width();
  const double h = screen::height();
  const bool w375 = qFuzzyCompare(w, 375.0);
  const double c = w375 ? 94 : w / 4;
  // The filter panel is the screen's own for its life: shown over the lists
  // when opened, hidden when closed, and opened again as often as asked.
  auto* panel = new View(QRectF(0, 64, w, h - 64), view());
  panel->hide();
  tishiView = panel;
  // The panel's head: the current filter and the control that closes it.
  auto* head = new View(QRectF(0, 0, w, 37), panel);
  head->setBackgroundColor(Qt::white);
  allmessage = new Label(QRectF(15, 0, 150, 37), head);
  allmessage->setText(filters().first().name);
  allmessage->setFont(fonts::named(QStringLiteral("Arial"), 14));
  allmessage->setTextColor(themeRed());
  auto* close = new Button(QRectF(w - 90, 0, 90, 37), head);
  close->setTitle(QStringLiteral("收起 ▴"));
  close->setTitleFont(fonts::system(14));
  close->setTitleColor(rgb(102, 102, 102));
  close->setOnTap([this](Button* b) { xbtn(b); });
  xButton = close;

  auto* strip = new View(QRectF(0, 37, w, 1.15 * c), panel);
  strip->setBackgroundColor(Qt::white);
  const double lineWidth = w375 ? 0.7 : 1;
  for (int k = 0; k < filters().size(); ++k) {
    const Filter& f = filters().at(k);
    auto* b = new Button(QRectF(c * k, 37, c, 1.15 * c), panel);
    b->setTag(kTagFirstFilter + k);
    b->setBackgroundImage(imageWithColor(rgb(230, 230, 230)), Button::Highlighted);
    b->setOnTap([this](Button* s) { btnclick(s); });
    const double side = c / 3.5;
    const double centre = 1.15 * c / 2;
    auto* pic = new ImageView(QRectF((c - side) / 2, centre - 5 - side, side, side), b);
    pic->setImageNamed(f.picture);
    pic->setUserInteractionEnabled(false);
    auto* name = new Label(QRectF(0, centre + 10, c, 20), b);
    name->setText(f.name);
    name->setAlignment(Qt::AlignCenter);
    name->setFont(fonts::named(QStringLiteral("Arial"), 12));
    name->setTextColor(rgb(51, 51, 51));
    name->setUserInteractionEnabled(false);
    if (k < 3) {
      auto* right = new View(QRectF(c - 1, 0, 1, 1.15 * c), b);
      right->setBackgroundColor(rgb(215, 215, 215));
      right->setUserInteractionEnabled(false);
    }
    auto* bottom = new View(QRectF(0, 1.15 * c - 1 - lineWidth, c, lineWidth), b);
    bottom->setBackgroundColor(rgb(215, 215, 215));
    bottom->setUserInteractionEnabled(false);
  }
}

// ---------------------------------------------------------------- segments and filter

void QZMessageViewController::gerenbtn_(Button*) {
  view1->show();
  animation::animateFrame(redstrip, QRectF(0, redstrip->frame().y(), redstrip->width(), redstrip->height()), 200);
  gerenbtn->setTitleColor(themeRed());
  gonggaobtn->setTitleColor(Qt::black);
}

void QZMessageViewController::huodong(Button*) {
  view1->hide();
  animation::animateFrame(redstrip,
                          QRectF(redstrip->width(), redstrip->frame().y(), redstrip->width(), redstrip->height()), 200);
  gonggaobtn->setTitleColor(themeRed());
  gerenbtn->setTitleColor(Qt::black);
}

void QZMessageViewController::zhankaibtn(Button*) {
  if (!tishiView) return;
  tishiView->setFrame(QRectF(0, 64, screen::width(), screen::height() - 64));
  tishiView->setBackgroundColor(rgb(0, 0, 0, 0.3));
  view()->addSubview(tishiView);
}

void QZMessageViewController::xbtn(Button*) {
  if (tishiView) tishiView->hide();
}

void QZMessageViewController::btnclick(Button* sender) {
  if (!sender) return;
  const int k = sender->tag() - kTagFirstFilter;
  if (k < 0 || k >= filters().size()) return;
  alllabel->setText(filters().at(k).name);
  allmessage->setText(filters().at(k).name);
  tishiView->hide();
  typeNum = k + 1;
  // Another filter is another list: it starts again at its first page.
  personal.pager->pullDown();
}

// ---------------------------------------------------------------- paging

void QZMessageViewController::headerRereshing() { personal.pager->pullDown(); }
void QZMessageViewController::footerRereshing() { personal.pager->pullUp(); }
void QZMessageViewController::ggheaderRereshing() { notices.pager->pullDown(); }
void QZMessageViewController::ggfooterRereshing() { notices.pager->pullUp(); }

int QZMessageViewController::rowCount(const MessageList& list) const {
  return list.pager ? list.pager->rowCount(int(list.rows.size())) : int(list.rows.size());
}

void QZMessageViewController::showEmpty(MessageList& list) {
  // One panel per page. It lies over the list only: the filter row and the
  // unread strip above it stay in reach, and a drag goes through it to the
  // list, so a pull still refreshes an empty list.
  if (!list.empty) {
    auto* panel = new NoneRecord;
    panel->image = QStringLiteral("xx_zwnr");
    panel->tishi = QStringLiteral("暂无内容");
    panel->initViewWith_tishi_With_With(panel->image, panel->tishi, list.table, list.table->rect());
    panel->setUserInteractionEnabled(false);
    list.empty = panel;
  }
  list.empty->raise();
  // The pull's header above the panel, where the customer sees it.
  if (list.header) list.header->raise();
}

void QZMessageViewController::showRowsOrEmpty(MessageList& list) {
  if (list.rows.isEmpty()) {
    showEmpty(list);
    list.table->reloadData();
    return;
  }
  delete list.empty.data();
  list.table->reloadData();
}

void QZMessageViewController::takeAnswer(MessageList& list, const JsonValue& body) {
  if (list.pager->tookPage(body[QStringLiteral("lastPage")].toInt())) list.rows.clear();
  list.rows.append(recordsOf(body[QStringLiteral("items")],
                             &list == &personal ? QStringLiteral("status") : QStringLiteral("is_read")));
  showRowsOrEmpty(list);
}

// ---------------------------------------------------------------- requests

void QZMessageViewController::request_MessageCenter() {
  MyRequest* r = newRequest(QStringLiteral("MessageCenter"), &QZMessageViewController::request_MessageCenter_Completed,
                            &QZMessageViewController::request_MessageCenter_Error);
  r->addPostValue_forKey(filters().value(typeNum - 1).msgType, QStringLiteral("msg_type"));
  r->addPostValue_forKey(QString::number(pagenow()), QStringLiteral("page"));
  personal.pager->ask(r);
  r->startAsynchronous();
}

void QZMessageViewController::request_MessageCenter_Completed(MyRequest* request) {
  const auto env = Envelope::read(request);
  if (!env) {
    personal.pager->pageFailed(request);
    return;
  }
  if (!env->ok()) {
    personal.pager->pageFailed(request);
    showServerMessage(env->message);
    return;
  }
  DiskCache::instance().setData(kPersonalCache, request->responseData());
  hidenGrayView();
  takeAnswer(personal, env->body);
}

void QZMessageViewController::request_MessageCenter_Error(MyRequest*) { huancun(); }

void QZMessageViewController::request_ActivityNotice() {
  MyRequest* r =
      newRequest(QStringLiteral("ActivityNotice"), &QZMessageViewController::request_ActivityNotice_Completed,
                 &QZMessageViewController::request_ActivityNotice_Error);
  r->addPostValue_forKey(QStringLiteral(""), QStringLiteral("msg_type"));
  r->addPostValue_forKey(QString::number(ggpagenow()), QStringLiteral("page"));
  notices.pager->ask(r);
  r->startAsynchronous();
}

void QZMessageViewController::request_ActivityNotice_Completed(MyRequest* request) {
  const auto env = Envelope::read(request);
  if (!env) {
    notices.pager->pageFailed(request);
    return;
  }
  // Only a good list is kept for the days without network.
  if (env->ok()) DiskCache::instance().setData(kNoticeCache, request->responseData());
  hidenGrayView1();
  if (!env->ok()) {
    notices.pager->pageFailed(request);
    showServerMessage(env->message);
    return;
  }
  takeAnswer(notices, env->body);
}

void QZMessageViewController::request_ActivityNotice_Error(MyRequest*) { huancun(); }

void QZMessageViewController::takeCached(MessageList& list, const QByteArray& bytes) {
  const auto cached = bytes.isEmpty() ? std::nullopt : JsonValue::parse(bytes);
  list.pager->endRefreshing();
  if (!cached) {
    showEmpty(list);
    return;
  }
  list.pager->pageCount = 1;
  // The cached page replaces the rows of either list.
  list.rows = recordsOf((*cached)[QStringLiteral("items")],
                        &list == &personal ? QStringLiteral("status") : QStringLiteral("is_read"));
  showRowsOrEmpty(list);
}

void QZMessageViewController::huancun() {
  hidenGrayView();
  hidenGrayView1();
  takeCached(personal, DiskCache::instance().data(kPersonalCache));
  takeCached(notices, DiskCache::instance().data(kNoticeCache));
}

// ---------------------------------------------------------------- strips and mark all read

void QZMessageViewController::hideStrip(MessageList& list, double by) {
  if (!list.strip || list.strip->isHidden()) return;
  list.strip->hide();
  moveTableUp(list.table, by);
  if (list.empty && list.table) list.empty->setFrame(list.table->rect());
}

void QZMessageViewController::hidenGrayView() {
  if (GloablConfig::shared()->msg_person == 0) hideStrip(personal, kStripMove);
}

void QZMessageViewController::hidenGrayView1() {
  if (GloablConfig::shared()->msg_notice == 0) hideStrip(notices, kStripMove);
}

void QZMessageViewController::guanbibtn(Button*) { hideStrip(personal, kStripMove); }
void QZMessageViewController::huanbibtn1(Button*) { hideStrip(notices, kStripMove); }

void QZMessageViewController::oneKey(Button*) {
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  request_MessageSetRead();
}

void QZMessageViewController::oneKey1(Button*) {
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  request_ActivityNoticeSetRead();
}

void QZMessageViewController::request_MessageSetRead() {
  newRequest(QStringLiteral("MessageSetRead"), &QZMessageViewController::request_MessageSetRead_Completed,
             &QZMessageViewController::request_MessageSetRead_Error)
      ->startAsynchronous();
}

void QZMessageViewController::request_ActivityNoticeSetRead() {
  newRequest(QStringLiteral("ActivityNoticeSetRead"), &QZMessageViewController::request_ActivityNoticeSetRead_Completed,
             &QZMessageViewController::request_ActivityNoticeSetRead_Error)
      ->startAsynchronous();
}

void QZMessageViewController::markedAllRead(MessageList& list) {
  list.markedAllRead = true;
  list.table->reloadData();
  hideStrip(list, kMarkAllMove);
}

void QZMessageViewController::request_MessageSetRead_Completed(MyRequest* request) {
  const auto env = Envelope::read(request);
  if (!env) return;
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  markedAllRead(personal);
}

void QZMessageViewController::request_ActivityNoticeSetRead_Completed(MyRequest* request) {
  const auto env = Envelope::read(request);
  if (!env) return;
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  markedAllRead(notices);
}

void QZMessageViewController::request_MessageSetRead_Error(MyRequest*) {}
void QZMessageViewController::request_ActivityNoticeSetRead_Error(MyRequest*) {}

// ---------------------------------------------------------------- rows

TableViewCell* QZMessageViewController::cellFor(MessageList& list, TableView* table, IndexPath ip) {
  if (ip.row >= list.rows.size()) {
    TableViewCell* c = table->dequeueReusableCell(QStringLiteral("FinishedCell"));
    c->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return c;
  }
  TableViewCell* c = table->dequeueReusableCell(QStringLiteral("messageCell"));
  c->setSelectionStyle(TableViewCell::SelectionStyle::None);
  const MessageRecord& r = list.rows.at(ip.row);
  const bool personalList = &list == &personal;
  // Only an unread record shows the dot: a reused cell never keeps the dot
  // of the row it showed before.
  if (View* dot = c->subview(kTagDot)) dot->setVisible(r.readFlag == QLatin1String("0") && !list.markedAllRead);
  if (Label* l = c->label(1001)) l->setText(r.record[QStringLiteral("content")].toText());
  if (Label* l = c->label(1002))
    l->setText(r.record[personalList ? QStringLiteral("create_time") : QStringLiteral("publish_time")].toText());
  return c;
}

void QZMessageViewController::didSelect(MessageList& list, IndexPath ip, int& counter, Label* countLabel) {
  if (ip.row < 0 || ip.row >= list.rows.size()) return;  // the end-of-list row does nothing
  MessageRecord& r = list.rows[ip.row];
  if (r.readFlag == QLatin1String("0")) {
    r.readFlag = QStringLiteral("1");
    if (TableViewCell* c = list.table->cellForRow(ip))
      if (View* dot = c->subview(kTagDot)) dot->hide();
    if (counter > 0) --counter;
  }
  if (countLabel) countLabel->setText(QString::number(counter));
  const MessageRecord copy = r;
  if (&list == &personal)
    openPersonal(copy);
  else
    openNotice(copy);
}

void QZMessageViewController::openPersonal(const MessageRecord& r) {
  if (!navigationController()) return;
  auto* detail = new QZMessegedetailViewController;
  detail->msgId = r.record[QStringLiteral("id")].toText();
  navigationController()->pushViewController(detail, true);
}

void QZMessageViewController::openNotice(const MessageRecord& r) {
  if (!navigationController()) return;
  const QString type = r.record[QStringLiteral("content_type")].toText();
  if (type == QLatin1String("A0")) {
    auto* detail = new QZGgdetailViewController;
    detail->msgId = r.record[QStringLiteral("id")].toText();
    detail->date = r.record[QStringLiteral("publish_time")].toText();
    detail->content = r.record[QStringLiteral("content")].toText();
    navigationController()->pushViewController(detail, true);
  } else if (type == QLatin1String("A1")) {
    auto* web = new QZWebViewController;
    web->msgId = r.record[QStringLiteral("id")].toText();
    web->taitle = QStringLiteral("详情");
    web->Url = r.record[QStringLiteral("html_url")].toText();
    navigationController()->pushViewController(web, true);
  }
}
