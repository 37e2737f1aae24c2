#pragma once
// My applications: the customer's loan applications, five filters in a
// panel that slides down from the bar, pages loaded by pulling the list, and
// a tap that opens the detail screen that fits the application's status.
#include <QList>
#include <QPointer>

#include "components/Pager.h"
#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/views/PullToRefresh.h"
#include "platform/views/TableView.h"

class QZMyapplyViewController : public BaseViewController {
  Q_OBJECT
 public:
  QZMyapplyViewController();

  int listType = 0;
  // The current page (`pagenow`) and the page count of the last answer (`maxpage`).
  QPointer<Pager> pager;
  // The rows shown.
  QList<lumo::JsonValue> fakeData;
  QPointer<lumo::View> noneView;
  // The panel "您还未做任何申请" over everything below the bar, while "全部"
  // has brought no application.
  QPointer<lumo::View> noApplicationView;
  QPointer<lumo::View> TishiView;
  QPointer<lumo::TableView> tableView;
  QPointer<lumo::Label> mlabel, blabel;
  // The pager's pull controls.
  QPointer<lumo::PullToRefresh> header, footer;

  void btn();
  void fdfd();
  void packup();
  void click(lumo::Button* sender);
  void headerRereshing();
  void footerRereshing();
  void request_MeApply();
  void request_MeApply_Completed(MyRequest* request);
  void request_MeApply_Error(MyRequest* request);
  void showRequestErrIn_retry(QWidget* host, std::function<void()> retry) override;
  void MakenoneView();

  // Rows of the table: the records, plus the end-of-list row while the
  // footer is hidden.
  int numberOfRows() const;
  bool isFinishedRow(int row) const;
  bool isPanelOpen() const;
  static constexpr double kFinishedRowHeight = 49;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void buildFilterHeader();
  void buildFilterPanel();
  void slidePanel(bool open);
  lumo::TableViewCell* cellForRow(lumo::TableView* table, lumo::IndexPath ip);
  void didSelectRow(lumo::IndexPath ip);
  quint64 panelAnimation = 0;
};
