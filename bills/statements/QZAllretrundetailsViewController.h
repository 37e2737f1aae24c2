#pragma once
// The plan detail of one contract (详情), opened from the older bills screen:
// the plan's instalments and the main button, which settles a repaying
// contract (online or by a booked withholding, through the choice panel when
// the server asks for it) or shows the booked withholding of one that is not
// repaying.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TableView;
}

class QZAllretrundetailsViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZAllretrundetailsViewController(QObject* parent = nullptr);
  ~QZAllretrundetailsViewController() override;

  lumo::JsonValue dic;
  QString contract_id;
  bool isrepaying = false;
  lumo::JsonValue dataDict;
  lumo::JsonValue direct_to;
  lumo::JsonValue::Elements dataArr;

  QPointer<lumo::ImageView> imageView;
  QPointer<lumo::Label> label1, label2, datelabel;
  QPointer<lumo::TableView> tableView;
  QPointer<lumo::Button> rebackbtn;
  QPointer<lumo::View> tishiView, NOview;
  QPointer<lumo::Button> sencondbtn;

  void btn(lumo::Button* sender = nullptr);
  void firstbtn(lumo::Button* sender = nullptr);
  void sencondbtn_(lumo::Button* sender = nullptr);
  void xbtn(lumo::Button* sender = nullptr);
  void noSrue(lumo::Button* sender = nullptr);
  // Every instalment's `plan_id`, joined with ",".
  QString planIds() const;

  void request_MePlanBill();
  void request_MePlanBill_Completed(MyRequest* request);
  void request_MePlanBill_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  void openSettlement();
  void openWithholding();
};
