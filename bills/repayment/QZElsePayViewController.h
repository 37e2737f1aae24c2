#pragma once
// Paying with a new card: the online repayment's card sheet opens this form
// for a card that is not bound yet. It collects the card's bank and number,
// checks them and hands them back; it sends nothing to the server but
// `BankList`.
//
// Inputs, set by the online repayment before the push:
//   `bankArr`          the cards of the card sheet (lumo::JsonValue array; each `card_no` is read)
//   `dic`              the `RepaymentInto` answer (`card_holder_mask`,
//                      `idcard_no_mask` shown, `card_holder` handed back)
//   `returnTextBlock`  called once, on confirm, with the new-card dictionary
//
// Confirm checks, in order (each a text toast that ends the action): no bank
// chosen "请选择开户行"; the Luhn check "请输入正确的银行卡号"; the number of a
// card of `bankArr` "已经绑定过此卡"; fewer than four characters
// "请输入正确的银行卡号". Then the block gets (all texts but `bankid`):
//   bank_name  the chosen bank's `name`      idcard, bankcard  the typed card number
//   bankid     the chosen bank's `id`        card_no_4         its last four characters
//   Pname      `card_holder` of `dic`
// and the screen pops itself. The online repayment then pays with `card_method`
// "CM2". Back hands nothing back.
#include <QPointer>
#include <functional>

#include "bills/cards/BankCardForm.h"

class QZElsePayViewController : public BankCardFormViewController {
  Q_OBJECT

 public:
  explicit QZElsePayViewController(QObject* parent = nullptr);

  std::function<void(const lumo::JsonValue&)> returnTextBlock;

  QPointer<lumo::Label> nameLabel, idcardLabel;
  QPointer<lumo::TextField> bankCard;
  QPointer<lumo::Button> confirmButton;

  void sure(lumo::Button* sender = nullptr) { banksure(sender); }
  void sureBtn(lumo::Button* sender = nullptr);
  // The first failing check's toast, or "" when the card may be handed back.
  QString confirmRefusal() const;
  // The new-card dictionary of the current form.
  lumo::JsonValue newCard() const;

 protected:
  void viewDidLoad() override;
};
