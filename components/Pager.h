#pragma once
// The paging of a list with its pull controls: the pull-down header that
// loads the list again from its first page, the pull-up footer that loads the
// next page, and the end-of-list row once there is no next page. My
// applications and both lists of the message centre page this way; the rows
// themselves stay with the screen.
//
//   pager = new Pager(tableView, {.refreshingText = "正在刷新中...", .loadingText = "正在加载中...",
//                                 .load = [this] { request_MessageCenter(); }});
//   // the request:          r->addPostValue_forKey(QString::number(pager->page), "page");  pager->ask(r);
//   // a successful answer:  if (pager->tookPage(pageCount)) rows.clear();  then append its rows, reload
//   // a failure result, or an answer that is not JSON:  pager->pageFailed(request);
//   // the table's rows:     pager->rowCount(rows.size())   (the end-of-list row last)
//
// Rules that hold for every list:
//   - the current page starts at 1; a pull-down sets it back to 1, shows the
//     footer again and loads;
//   - a pull-up loads the next page while the current page is below the page
//     count of the last answer; otherwise it hides the footer and reloads the
//     table, whose last row is then the end-of-list row (shown whenever the
//     footer is hidden);
//   - with `endRowOnLastPage`, every page that comes sets the footer: hidden, with
//     the end-of-list row, when its page is the last one, shown otherwise, so
//     that a list loaded again from its first page pulls up to its second;
//   - an answer for page 1 replaces the rows, a later page is appended;
//   - every answer ends both pulls; a later page that did not come is asked
//     for again by the next pull-up;
//   - the list keeps the question it last asked (filter and page): asking
//     another one withdraws the earlier request, so that an answer for a
//     filter or page that is no longer the list's current one never reaches
//     the rows, the pulls, an alert or a fallback.
// The header's texts are "下拉可以刷新了", "松开马上刷新了" and the list's
// refreshing text; the footer's "上拉可以加载更多数据了", "松开马上加载更多数据了"
// and its loading text.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/MyRequest.h"
#include "platform/views/PullToRefresh.h"

namespace lumo {
class TableView;
}

class Pager : public QObject {
  Q_OBJECT
 public:
  struct Config {
    QString refreshingText;
    QString loadingText;
    // Each page that comes hides the footer, and so shows the end-of-list
    // row, exactly when it is the last page. Without it the footer shows from
    // the start and only a pull-up past the last page hides it.
    bool endRowOnLastPage = false;
    // Asks for `page`.
    std::function<void()> load;
  };

  // The table takes the pager and its two controls.
  Pager(lumo::TableView* table, Config config);

  int page = 1;
  int pageCount = 0;
  QPointer<lumo::PullToRefresh> header, footer;

  void pullDown();
  void pullUp();
  // The request that asks the list's current question (its filter and
  // `page`), started after this: an earlier request of the list still on its
  // way is cancelled, and nothing of it is called back.
  void ask(MyRequest* request);
  // The end-of-list row shows (the footer is hidden).
  bool showsEndRow() const { return footer && footer->isHidden(); }
  // Rows of the table for this many records.
  int rowCount(int records) const { return records + (showsEndRow() ? 1 : 0); }
  void endRefreshing();
  // A successful answer with its page count: ends the pulls and keeps the
  // count; answers whether its rows replace the list's (page 1).
  bool tookPage(int count);
  // An answer that did not bring its page: ends the pulls; the page, when it
  // is a later one and still the current one, goes back by one.
  void pageFailed(const MyRequest* request);

 private:
  QPointer<lumo::TableView> m_table;
  QPointer<MyRequest> m_asked;
  std::function<void()> m_load;
  bool m_endRowOnLastPage = false;
};
