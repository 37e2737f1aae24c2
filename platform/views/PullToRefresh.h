#pragma once
// Pull-to-refresh on a table: a header that the customer pulls down past its
// height and releases to refresh the list, and a footer below the last row
// that the customer pulls up to load more. Each control belongs to one table,
// so a screen with two lists gives each its own pair and they never meet.
//
// Usage, in a screen's viewDidLoad:
//
//   header = PullToRefresh::addHeader(table, [this] { headerRereshing(); });
//   header->setTitle("下拉可以刷新了", PullToRefresh::State::Idle);
//   header->setTitle("松开马上刷新了", PullToRefresh::State::Pulling);
//   header->setTitle("正在刷新中...", PullToRefresh::State::Refreshing);
//   footer = PullToRefresh::addFooter(table, [this] { footerRereshing(); });
//   ...
//   // when the answer arrives:
//   header->endRefreshing();
//   footer->endRefreshing();
//   footer->setHidden(true);    // the list is complete: no more pulling up
//
// States: Idle (shown while the pull is short of the control's height),
// Pulling (far enough: releasing now refreshes), Refreshing (the control
// stays in view above the first row / below the last until endRefreshing),
// and for a footer NoMoreData (its text shows and pulls do nothing).
//
// Rules it keeps:
//   - the refreshing callback runs once for each customer's pull released
//     past the control's height, never for beginRefreshing from code and
//     never while the control is already refreshing, hidden or out of data;
//   - endRefreshing gives the space back and lets the list settle into range;
//     it does nothing when the control is not refreshing;
//   - hiding a control ends its refreshing and keeps it from being pulled;
//     isHidden() answers whether the screen hid it;
//   - the footer sits right below the last row, or at the bottom edge of the
//     table when the rows do not fill it.
// Tests pull as the customer does with customerPull().
#include <QHash>
#include <QPointer>
#include <functional>

#include "platform/views/View.h"

namespace lumo {

class TableView;

class PullToRefresh : public View {
  Q_OBJECT
 public:
  enum class Kind { Header, Footer };
  enum class State { Idle, Pulling, Refreshing, NoMoreData };

  // The table takes the control.
  static PullToRefresh* addHeader(TableView* table, std::function<void()> onRefreshing);
  static PullToRefresh* addFooter(TableView* table, std::function<void()> onRefreshing);

  Kind kind() const { return m_kind; }
  State state() const { return m_state; }
  bool isRefreshing() const { return m_state == State::Refreshing; }
  void setTitle(const QString& text, State s);
  QString title(State s) const { return m_titles.value(int(s)); }
  // The text on display now.
  QString currentText() const { return title(m_state); }

  // From code: the control shows its refreshing state (no callback).
  void beginRefreshing();
  void endRefreshing();
  // Footer: out of data (ends refreshing; pulls do nothing) and back.
  void setNoMoreData(bool on);

  // A customer's pull past the control's height, released.
  void customerPull();

  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PullToRefresh(TableView* table, Kind kind, std::function<void()> onRefreshing);
  // How far the content is pulled past its end on this control's side.
  double overscroll() const;
  void reposition();
  void onScrolled();
  void onDragEnded();
  void startRefreshing(bool byCustomer);
  void setInset(double extra);
  void setState(State s);

  QPointer<TableView> m_table;
  Kind m_kind;
  std::function<void()> m_onRefreshing;
  State m_state = State::Idle;
  bool m_noMoreData = false;
  double m_insetAdded = 0;
  QHash<int, QString> m_titles;
};

}  // namespace lumo
