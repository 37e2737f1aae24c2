#pragma once
// The bill details of one contract (`MePlanBillV1`): its instalments with
// check boxes and the running selected total, and the three actions that
// first prepare a repayment (`RepaymentInto`) and then open the next screen:
//
//   listType 0  repay the chosen instalments (sureBack)     -> QZOnlinebackViewController
//   listType 1  settle the whole contract, from the panel    -> QZOnlinebackViewController
//   listType 2  settle early straight away (direct_to 1)     -> QZOnlinebackViewController
//   listType 3  book a bank withholding, from the panel      -> QZRecordbankViewController
//
// Inputs (set before the push): `dic` (the contract row of the bills list, a
// lumo::JsonValue) and `contract_id` (text).
//
// Inputs it sets on the screens it opens: online repayment `listType` (int), `planId` (text),
// `contract_id`, `IntoDic` (the whole `RepaymentInto` answer), or for a
// settlement `contract_id`, `dic` (the bill), `isAllrepay` (true), `IntoDic`,
// `listType`; withholding booking `IntoDic`, `contract_id`, `dic` (the bill),
// or, to show a booked withholding, `isAready` (true) and `mdic` (the bill).
//
// Notifications observed while the screen lives: "sssss" (a repayment was
// paid: reload and show the submitted dialog) and "aaaaa" (a withholding was
// booked: reload). The online repayment posts "sssss" before it pops back here,
// and kPaymentPendingNotification when a payment's
// outcome is not known yet: the bill loads again when this screen shows next.
#include <QPointer>

#include "bills/statements/BillSelection.h"
#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TableView;
class TableViewCell;
}  // namespace lumo

class QZBillXQViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit QZBillXQViewController(QObject* parent = nullptr);
  ~QZBillXQViewController() override;

  // Inputs.
  lumo::JsonValue dic;
  QString contract_id;

  // State.
  lumo::JsonValue datadic;            // the bill of the last good answer
  lumo::JsonValue::Elements dataArr;  // its instalments
  BillSelection selection;            // money, number, isYuqi, moneyArr, selectArr
  QString PPlanId;
  int listType = 0;

  // Views.
  QPointer<lumo::TableView> tableView;
  QPointer<lumo::Label> label1, datelabel, htlabel, alreadyLabel;
  QPointer<lumo::Button> selectBtn;  // select-all indicator (display only)
  QPointer<lumo::Button> Tbtn;       // early settlement
  QPointer<lumo::Button> repayBtn;   // sureBack
  QPointer<lumo::View> tishiView;    // settlement choice panel (kept, added and removed)
  QPointer<lumo::Button> firstbtnButton, sencondbtn, xButton;
  QPointer<lumo::Button> bookedButton;    // "查看预约详情" (status A1)
  QPointer<lumo::Label> processingLabel;  // "提前结清处理中" (status A4)

  void request_MePlanBillV1();
  void request_MePlanBillV1_Completed(MyRequest* request);
  void request_MePlanBillV1_Error(MyRequest* request);
  void request_RepaymentInto();
  void request_RepaymentInto_Completed(MyRequest* request);
  void request_RepaymentInto_Error(MyRequest* request);

  // Actions.
  void btnclic(lumo::Button* sender);
  void sureBack(lumo::Button* sender = nullptr);
  void tiqian(lumo::Button* sender = nullptr);
  void firstbtn(lumo::Button* sender = nullptr);
  void sencondbtn_(lumo::Button* sender = nullptr);
  void x(lumo::Button* sender = nullptr);
  void btn(lumo::Button* sender = nullptr);
  // Notifications.
  void makesucess();
  void makesucess1();
  // A payment is processing: load the bill now when on display, else when shown next.
  void reloadWhenShown();
  // The submitted dialog.
  void showSubmittedDialog();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  bool m_reloadOnAppear = false;
  lumo::TableViewCell* cellForRow(int row);
  void buildChoicePanel();
  void updateSelectedTotal();
};
