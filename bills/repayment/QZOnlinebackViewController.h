#pragma once
// Online repayment: pays what the bill details prepared (`RepaymentInto`):
// chosen instalments (`listType` 0) or an early settlement (`listType` 1, 2).
// The customer may pick another bound card or a new one (the card sheet), look
// at the settlement's fees (the fee sheet), types the trade password (the
// shared sheet, sliding up), and `Repayment` answers a payment text that the
// payment bridge hands to the payment kit. The kit's outcome is reported with
// `CallBack` (detached from the screen: the report is sent even when the
// screen goes away); "0000" returns 1.0 s later, after posting "bbb"
// (`listType` 1, to the bills list) or "sssss" (to the bill details). A
// payment still processing (the kit could not learn whether it went through)
// shows "支付单处理中", stays, and posts kPaymentPendingNotification, so that the bill
// details load the bill again when the customer comes back to them.
//
// Inputs (set by the bill details before the push): `listType`, `isAllrepay`,
// `planId`, `contract_id`, `dic`, `IntoDic`.
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class CardSheet;
class FeeSheet;
class LLPayment;
class TradePasswordSheet;

class QZOnlinebackViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZOnlinebackViewController(QObject* parent = nullptr);
  ~QZOnlinebackViewController() override;

  static constexpr qint64 kReturnDelayMs = 1000;
  static inline const QString kNoCode = QStringLiteral("jiaoyiquxiao");
  // Posted (without payload) when a payment ends processing.
  static inline const QString kProcessingMessage = QStringLiteral("支付单处理中");

  // Inputs.
  int listType = 0;
  bool isAllrepay = false;
  QString planId;
  QString contract_id;
  lumo::JsonValue dic;
  lumo::JsonValue IntoDic;

  // State.
  lumo::JsonValue Zdic;
  lumo::JsonValue bankInfoDic;  // chosen card item or new-card dictionary; missing until chosen
  bool isChange = false;
  QString card_no;
  QString amount1;
  bool isNOKtong = false;
  QString messge1;
  QString payNSstring;
  QString order_no;
  QString ZFerror;
  QPointer<LLPayment> llpay;

  // Views.
  QPointer<lumo::Label> moneylabel, bankCardlabel;
  QPointer<lumo::Button> dianBtn, GHbtn, surebtn;
  CardSheet* cardSheet = nullptr;
  FeeSheet* feeSheet = nullptr;
  TradePasswordSheet* sheet = nullptr;

  // Actions.
  void GH(lumo::Button* sender = nullptr);
  // Closes the card sheet. The screen's interface names it; the sheet's own
  // close button goes to the sheet directly, so nothing calls it.
  void xBtn(lumo::Button* sender = nullptr);
  void dian(lumo::Button* sender = nullptr);
  void blcakBtn(lumo::Button* sender = nullptr);
  void surebtn_(lumo::Button* sender = nullptr);

  void into();
  // The fields of `Repayment` for the current choice, in order.
  QList<QPair<QString, lumo::JsonValue>> repaymentFields(const QString& passwordMd5) const;
  // The order's fields (the sheet sends it), and its successful answer read.
  void request_RepaymentOnline(MyRequest* request, const QString& passwordMd5);
  void readPaymentOrder(const Envelope& env);
  void makeThirdPay();
  // The kit's outcome through the bridge.
  void paymentEnded(const QString& message, const QString& code);
  void request_CallBack();
  void fanhui();
  // "bbb" (to the bills list, `listType` 1) or "sssss" (to the bill details).
  static void postReturnNotice(int listType);

  void alertLeftBtnPressed() override;
  void alertRightBtnPressed() override;

 protected:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 private:
  void chooseCard(const lumo::JsonValue& card);
  void chooseNewCard(const lumo::JsonValue& card);
};
