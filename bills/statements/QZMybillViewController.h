#pragma once
// The older bills screen (我的账单): a month view of this month's instalments
// with the overdue summary, ticks, select-all and the repay button, and a
// contracts view of every contract in repayment; two tabs switch them. No
// screen of the program opens it; it opens the overdue list and the plan
// detail.
//
// Ticked rows index the current month list: every successful month answer
// clears the ticks and "all". Totals are summed exactly.
#include <QList>
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class NoneRecord;
namespace lumo {
class TableView;
class TableViewCell;
}  // namespace lumo

class QZMybillViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZMybillViewController(QObject* parent = nullptr);
  ~QZMybillViewController() override;

  lumo::JsonValue Qzdic;  // the last month bill
  lumo::JsonValue::Elements dataArr, overdueArr, allretureArr;
  qint64 overdueCount = 0;
  bool isOverdue = false;
  QList<int> isPandun;   // repayable rows of dataArr
  QList<int> recordArr;  // ticked rows, in ticking order
  bool isAll = false;

  QPointer<lumo::View> monthreturnView, allretureView, redstrip;
  QPointer<lumo::TableView> tableView, AlltableView;
  QPointer<lumo::Button> allbtn, waitbtn, allretrenBtn, repayButton;
  QPointer<lumo::Label> selectlabel, totolabel;
  QPointer<lumo::Label> paidLabel;  // "本月账单已还清", while the last month answer says so
  QPointer<NoneRecord> monthEmpty, contractsEmpty;

  void btnclic(lumo::Button* sender);
  void isall(lumo::Button* sender = nullptr);
  void plank(lumo::Button* sender = nullptr);
  void waitreturn(lumo::Button* sender = nullptr);
  void allreturn(lumo::Button* sender = nullptr);
  void rightBtnPressed(lumo::Button* sender) override;
  void makesucess();
  void makesucess1();
  void shuaxin();
  void alertLeftBtnPressed() override;

  void request_MeMonthBill();
  void request_MeMonthBill_Completed(MyRequest* request);
  void request_MeMonthBill_Error(MyRequest* request);
  void request_MeContractBill();
  void request_MeContractBill_Completed(MyRequest* request);
  void request_MeContractBill_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  lumo::TableViewCell* monthCell(int section, int row);
  lumo::TableViewCell* contractCell(int row);
  void showTotals(const QList<int>& rows);
  void showEmpty(QPointer<NoneRecord>& slot, QWidget* host, const QString& caption);
  static bool isClosed(const QString& status);  // "A1", "A3", "A4"
};
