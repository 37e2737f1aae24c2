#pragma once
// The bills list: the customer's contracts in repayment (`MeContractBillV1`),
// one row per contract; a tap opens the bill details. Opened with no input
// from the my-account page, the home page's bills button and the repaying
// application detail. Reloads on the notification "bbb" (a whole settlement
// was paid) and on the retry of its network-error panel.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class NoneRecord;
namespace lumo {
class TableView;
class TableViewCell;
}  // namespace lumo

class QZNewMybillViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZNewMybillViewController(QObject* parent = nullptr);
  ~QZNewMybillViewController() override;

  QPointer<lumo::TableView> tableView;
  QPointer<lumo::Label> numLabel;
  QPointer<lumo::Button> explainButton;  // "还款说明"
  QPointer<NoneRecord> emptyPanel;
  lumo::JsonValue::Elements dataArr;  // contract rows of the last good answer

  void request_MeContractBillV1();
  void request_MeContractBillV1_Completed(MyRequest* request);
  void request_MeContractBillV1_Error(MyRequest* request);
  // "bbb"
  void makesucess();
  void rightBtnPressed(lumo::Button* sender) override;

 protected:
  void viewDidLoad() override;

 private:
  void showEmptyPanel();
  lumo::TableViewCell* cellForRow(int row);
};
