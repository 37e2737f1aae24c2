/*
 * Keeps the list's current page and page count and drives the pull controls. The pulls move the
 * page and call the load callback, and the screen reports each answer back through tookPage or
 * pageFailed.
 */
#include "components/Pager.h"

#include "core/MyRequest.h"
#include "platform/views/TableView.h"

using namespace lumo;

Pager::Pager(TableView* table, Config config)
    : QObject(table), m_table(table), m_load(std::move(config.load)), m_endRowOnLastPage(config.endRowOnLastPage) {
  header = PullToRefresh::addHeader(table, [this] { pullDown(); });
  header->setTitle(QStringLiteral("下拉可以刷新了"), PullToRefresh::State::Idle);
  header->setTitle(QStringLiteral("松开马上刷新了"), PullToRefresh::State::Pulling);
  header->setTitle(config.refreshingText, PullToRefresh::State::Refreshing);
  footer = PullToRefresh::addFooter(table, [this] { pullUp(); });
  footer->setTitle(QStringLiteral("上拉可以加载更多数据了"), PullToRefresh::State::Idle);
  footer->setTitle(QStringLiteral("松开马上加载更多数据了"), PullToRefresh::State::Pulling);
  footer->setTitle(config.loadingText, PullToRefresh::State::Refreshing);
}

void Pager::pullDown() {
  page = 1;
  if (footer) footer->setHidden(false);
  if (m_load) m_load();
}

void Pager::pullUp() {
  // At page 2 of 3 a pull-up asks for page 3. At page 3 it hides the footer and reloads, so
  // rowCount adds the end-of-list row.
  if (page < pageCount) {
    ++page;
    if (m_load) m_load();
    return;
  }
  if (footer) footer->setHidden(true);
  if (m_table) m_table->reloadData();
}

void Pager::ask(MyRequest* request) {
  // Passing the same request again cancels nothing.
  if (m_asked && m_asked != request) m_asked->clearDelegatesAndCancel();
  m_asked = request;
}

void Pager::endRefreshing() {
  if (header) header->endRefreshing();
  if (footer) footer->endRefreshing();
}

bool Pager::tookPage(int count) {
  pageCount = count;
  endRefreshing();
  if (m_endRowOnLastPage && footer) footer->setHidden(page >= count);
  return page == 1;
}

void Pager::pageFailed(const MyRequest* request) {
  endRefreshing();
  const int failed = request ? request->mydic().value(QStringLiteral("page")).toInt() : 0;
  // If page 3 failed while page is 3, page drops to 2, so the next pull-up asks for 3 again. Page
  // 1 is never lowered.
  if (failed > 1 && failed == page) page = failed - 1;
}
