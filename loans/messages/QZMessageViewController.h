#pragma once
// The message centre: the customer's personal messages and the company's
// activity notices, each in its own paged table with pull-down and pull-up,
// an unread strip and a mark-all-read action; a filter for the personal
// messages; the last good answers of both lists from the response cache when
// the server cannot be reached. A tap marks its row read locally, lowers the
// session's counter and opens the message or notice.
//
// The two lists share their code (MessageList) and nothing of their state.
#include <QList>
#include <QPointer>
#include <QString>

#include "components/Pager.h"
#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/views/PullToRefresh.h"
#include "platform/views/TableView.h"

class NoneRecord;

// One row of a list: the record as the server sent it and its read flag,
// which a tap changes ("1" read, "0" unread, anything else neither).
struct MessageRecord {
  lumo::JsonValue record;
  QString readFlag;
};

class QZMessageViewController : public BaseViewController {
  Q_OBJECT
 public:
  // The filter of the personal list: grid tag 2000 + k, picture, name, `msg_type`.
  struct Filter {
    QString picture, name, msgType;
  };
  static const QList<Filter>& filters();

  // The state of one list.
  struct MessageList {
    QPointer<Pager> pager;  // current page, page count of the last answer, the pulls
    QList<MessageRecord> rows;
    bool markedAllRead = false;     // marked all read during this visit
    QPointer<lumo::View> pageView;  // view1 or view2
    QPointer<lumo::TableView> table;
    QPointer<lumo::PullToRefresh> header, footer;  // the pager's
    QPointer<lumo::View> strip;                    // unread strip
    QPointer<lumo::Label> count;                   // its count label
    QPointer<NoneRecord> empty;                    // the "暂无内容" panel while shown
  };

  explicit QZMessageViewController(QObject* parent = nullptr);

  int num = 0;
  int typeNum = 1;
  MessageList personal, notices;

  // Names of the screen's state as the rest of the program knows them.
  int pagenow() const { return personal.pager ? personal.pager->page : 1; }
  int maxpage() const { return personal.pager ? personal.pager->pageCount : 0; }
  int ggpagenow() const { return notices.pager ? notices.pager->page : 1; }
  int ggmaxpage() const { return notices.pager ? notices.pager->pageCount : 0; }
  const QList<MessageRecord>& datarry() const { return personal.rows; }
  const QList<MessageRecord>& Ggdatarry() const { return notices.rows; }
  bool isRead() const { return personal.markedAllRead; }
  bool isRead1() const { return notices.markedAllRead; }

  QPointer<lumo::View> view1, view2;
  QPointer<lumo::TableView> tableView, ggtableView;
  QPointer<lumo::Button> gerenbtn, gonggaobtn;
  QPointer<lumo::View> redstrip;
  QPointer<lumo::View> grayView, grayView1;
  QPointer<lumo::Label> tiaolabel, tiaolabel1;
  QPointer<lumo::Label> alllabel, allmessage;
  QPointer<lumo::View> tishiView;
  // The controls that carry the actions.
  QPointer<lumo::Button> zhankaiButton, xButton, oneKeyButton, oneKey1Button, guanbiButton, huanbi1Button;

  void request_MessageCenter();
  void request_MessageCenter_Completed(MyRequest* request);
  void request_MessageCenter_Error(MyRequest* request);
  void request_ActivityNotice();
  void request_ActivityNotice_Completed(MyRequest* request);
  void request_ActivityNotice_Error(MyRequest* request);
  void request_MessageSetRead();
  void request_MessageSetRead_Completed(MyRequest* request);
  void request_MessageSetRead_Error(MyRequest* request);
  void request_ActivityNoticeSetRead();
  void request_ActivityNoticeSetRead_Completed(MyRequest* request);
  void request_ActivityNoticeSetRead_Error(MyRequest* request);
  void huancun();

  void headerRereshing();
  void footerRereshing();
  void ggheaderRereshing();
  void ggfooterRereshing();
  void hidenGrayView();
  void hidenGrayView1();

  void gerenbtn_(lumo::Button* sender);
  void huodong(lumo::Button* sender);
  void zhankaibtn(lumo::Button* sender);
  void xbtn(lumo::Button* sender);
  void btnclick(lumo::Button* sender);
  void oneKey(lumo::Button* sender);
  void oneKey1(lumo::Button* sender);
  void guanbibtn(lumo::Button* sender);
  void huanbibtn1(lumo::Button* sender);

  // The height of the table rows and of the end-of-list row.
  static constexpr double kRowHeight = 60;
  static constexpr double kFinishedHeight = 49;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void buildSegments();
  void buildPersonalPage(const QRectF& frame);
  void buildNoticePage(const QRectF& frame);
  lumo::View* buildStrip(MessageList& list, const QString& unit,
                         void (QZMessageViewController::*markAll)(lumo::Button*),
                         void (QZMessageViewController::*close)(lumo::Button*));
  void buildTable(MessageList& list, const QRectF& frame);
  void initSelectbtn();
  void setupRefresh();
  void GgsetupRefresh();
  void showCounters();

  // The paging of a list.
  void setupPager(MessageList& list, void (QZMessageViewController::*request)());
  // Takes a successful answer's page into the list.
  void takeAnswer(MessageList& list, const lumo::JsonValue& body);
  // Takes cached records; nothing cached shows the empty panel.
  void takeCached(MessageList& list, const QByteArray& bytes);
  void showRowsOrEmpty(MessageList& list);
  void showEmpty(MessageList& list);
  // Hides the strip and gives its room to the table, once.
  void hideStrip(MessageList& list, double by);
  void markedAllRead(MessageList& list);

  int rowCount(const MessageList& list) const;
  lumo::TableViewCell* cellFor(MessageList& list, lumo::TableView* table, lumo::IndexPath ip);
  void didSelect(MessageList& list, lumo::IndexPath ip, int& counter, lumo::Label* countLabel);
  void openPersonal(const MessageRecord& r);
  void openNotice(const MessageRecord& r);
};
