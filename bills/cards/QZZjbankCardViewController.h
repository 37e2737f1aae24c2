#pragma once
// Adding a bank card: the holder (masked) and identity number, the card's
// bank from the server's bank list, the card number, the mobile number
// registered with the bank and an SMS code (`bstype` "SMS_BCARD"); the server
// binds the card with `MeBankCardInfoAdd`.
//
// Openers set, before the push:
//   - my bank cards (QZMybankcardViewController): `dic`, the `MeBankCardInfo`
//     answer (`card_holder`, `idcard_no_mask` are read);
//   - the withholding booking (QZRecordbankViewController): `dic` (its
//     `RepaymentInto` answer), `bankArr` (the listed cards; each `card_no` is
//     compared with the typed number), `isYuyue` true and `reBlock`.
// On success nothing is shown: with `isYuyue` the whole `MeBankCardInfoAdd`
// answer goes to `reBlock` (keys `id`, `bank_id`, `card_no`, `bank_name`,
// `card_no_4`, `idcard`, `bankid`, `Pname`) and the stack pops to the
// QZRecordbankViewController in it; otherwise to the QZMybankcardViewController.
// When no screen of that class is on the stack the screen stays.
//
// The confirm checks, in order, each a text toast that ends the action: the
// card number empty, the mobile number empty, the mobile number's form, the
// card number's Luhn check, a card of `bankArr` with the same number, no bank
// chosen, the SMS code empty.
#include <QPointer>
#include <functional>

#include "bills/cards/BankCardForm.h"

class SmsCodeButton;

class QZZjbankCardViewController : public BankCardFormViewController {
  Q_OBJECT

 public:
  explicit QZZjbankCardViewController(QObject* parent = nullptr);
  ~QZZjbankCardViewController() override;

  // Inputs beside `dic` and `bankArr`.
  bool isYuyue = false;
  std::function<void(const lumo::JsonValue&)> reBlock;

  // Views.
  QPointer<lumo::Label> nameLabel, idCarLabel;
  QPointer<lumo::TextField> banCardF, phoneF, verifyF;
  QPointer<lumo::Button> verifyBtn, sureButton;
  QPointer<SmsCodeButton> sms;  // the countdown (timeremain, timerbinding)

  void verifyBtn_(lumo::Button* sender = nullptr);
  void sureBtn(lumo::Button* sender = nullptr);
  void request_MeBankCardInfoAdd();
  void request_MeBankCardInfoAdd_Completed(MyRequest* request);
  void request_MeBankCardInfoAdd_Error(MyRequest* request);
  void keyboardWillShow(double keyboardHeight);
  void keyboardWillHide();
  // The first failing confirm check's toast, or "" when the form may be sent.
  QString confirmRefusal() const;

 protected:
  void viewDidLoad() override;
};
