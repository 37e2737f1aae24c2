#pragma once
// The instalment calculator (分期试算) of the e-loan product: the price of the
// goods, a down payment and a tenor, and the server's ranges for the first
// payment and the monthly payment.
//
// `isNet` is taken once, when the page is set up: a page opened without
// network refuses to open its tenor picker for as long as it stays open.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TextField;
}
class TenorPicker;

class QZPosfenqiViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZPosfenqiViewController(QObject* parent = nullptr);
  ~QZPosfenqiViewController() override;

  QPointer<lumo::TextField> commfeild;     // price of the goods
  QPointer<lumo::TextField> paymentfeild;  // down payment
  QPointer<lumo::Label> fenqilabel;
  QPointer<TenorPicker> SelectQiView;
  QPointer<lumo::Button> shisuanButton;
  QPointer<lumo::Label> label1;  // first-payment range
  QPointer<lumo::Label> label3;  // monthly-payment range
  QPointer<lumo::View> view1, view2;

  lumo::JsonValue::Elements Qiarray;
  qint64 Qinumber = -1;
  bool isNet = false;

  void selectfenqi(lumo::Button* sender = nullptr);
  void sure(lumo::Button* sender = nullptr);
  void quxiao(lumo::Button* sender = nullptr);
  void shisuan(lumo::Button* sender = nullptr);
  void leftBtnPressed(lumo::Button* sender) override;
  void getUserProfileSuccess(const QVariantMap& userInfo);

  void request_TenorList();
  void request_TenorList_Completed(MyRequest* request);
  void request_TenorList_Error(MyRequest* request);
  void request_TenorCalculator();
  void request_TenorCalculator_Completed(MyRequest* request);
  void request_TenorCalculator_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  int chosenRow() const;
};
