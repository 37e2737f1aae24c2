#pragma once
// Withholding booking: the server will debit the amount due on a contract
// from a bank card on a day the customer chooses. Two modes, fixed at set-up:
//   - booking (the bill details after `RepaymentInto` "A2"): `IntoDic`,
//     `contract_id`, `dic`. The date picker (plain number rows) sends the dated
//     `RepaymentInto` (a transport failure offers the plain one as retry); the
//     card sheet ends with "新增一张银行卡" (the add-card screen); a card other
//     than the proposed one first shows the default-card notice; the trade
//     password sheet sends `RepaymentOrder`; success posts "aaaaa" and pops to
//     the bill details.
//   - view (`isAready`, `mdic` = the bill): the booked date, amount and card;
//     nothing is sent.
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class CardSheet;
class DatePickerPanel;
class FeeSheet;
class TradePasswordSheet;

class QZRecordbankViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZRecordbankViewController(QObject* parent = nullptr);
  ~QZRecordbankViewController() override;

  // Inputs.
  lumo::JsonValue IntoDic;
  QString contract_id;
  lumo::JsonValue dic;
  bool isAready = false;
  lumo::JsonValue mdic;
  QString planId;

  // State.
  lumo::JsonValue Zdic;
  QString MRbank;
  QString mDate;
  QString amount1;
  lumo::JsonValue bankInfoDic;  // missing until a card is chosen
  QString bankkkid;
  QString card_no;
  bool isChange = false;

  // Views.
  QPointer<lumo::Label> datelabel, moneylabel, bankCardlabel, tishiLAbel;
  QPointer<lumo::Button> datebtn, GHbtn, dianBtn, surebtn;
  QPointer<lumo::ImageView> imageView;
  QPointer<lumo::View> ChangeView;
  DatePickerPanel* timeView = nullptr;
  CardSheet* cardSheet = nullptr;
  FeeSheet* feeSheet = nullptr;
  TradePasswordSheet* sheet = nullptr;

  // Actions.
  void selectime(lumo::Button* sender = nullptr);
  void timesure();
  void quxiao(lumo::Button* sender = nullptr);
  void GH(lumo::Button* sender = nullptr);
  void X(lumo::Button* sender = nullptr);
  void dianBtn_(lumo::Button* sender = nullptr);
  void blcakBtn(lumo::Button* sender = nullptr);
  void surebtn_(lumo::Button* sender = nullptr);
  void guanbi(lumo::Button* sender = nullptr);
  void Bxieyi(lumo::Button* sender = nullptr);
  void sureBianG(lumo::Button* sender = nullptr);

  void into();
  void reture(const lumo::JsonValue& added);
  // The fields of `RepaymentOrder` for the current choice, in order.
  QList<QPair<QString, lumo::JsonValue>> orderFields(const QString& passwordMd5) const;
  void request_RepaymentInto1();
  void request_RepaymentInto1_Completed(MyRequest* request);
  void request_RepaymentInto1_Error(MyRequest* request);
  void request_RepaymentInto();
  void request_RepaymentInto_Completed(MyRequest* request);
  void request_RepaymentInto_Error(MyRequest* request);
  // The order's fields (the sheet sends it).
  void request_RepaymentOrder(MyRequest* request, const QString& passwordMd5);
  // A contract's bill (`MePlanBillV1`) that carries a booked withholding.
  static bool isBooked(const Envelope& env);
  // A refusal because the contract is booked already.
  static bool isAlreadyBooked(const Envelope& env);

  void alertLeftBtnPressed() override;
  void alertRightBtnPressed() override;

 protected:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 private:
  void tradeStep();
  void showEntry(bool keepDate);
  void booked();
};
