#pragma once
// The base of the two card forms (adding a bank card, paying with a new
// card): the holder and identity rows, the bank row with the shared bank
// picker, the `BankList` load, and the masking of the holder's name.
//
// `BankList` is sent on view load without the waiting overlay (a shown
// network-error panel is removed first): `result` 0 replaces the banks, any
// other result shows the "提示" alert, an answer that is not JSON changes
// nothing, and a transport failure shows the network-error panel whose tap
// loads again.
#include <QPointer>

#include "bills/BankPicker.h"
#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TextField;
}

class BankCardFormViewController : public BaseViewController {
  Q_OBJECT

 public:
  using BaseViewController::BaseViewController;

  // Inputs: the opener's answer (holder and identity texts) and the cards
  // already listed (an array whose `card_no` texts are compared with the
  // typed number; missing when the opener has none).
  lumo::JsonValue dic;
  lumo::JsonValue bankArr;
  // Whether a card of `bankArr` has exactly this number.
  bool isListed(const QString& cardNumber) const;

  // The holder's name with its first character replaced by "*" ("" stays "").
  static QString maskedHolder(const QString& name);

  QPointer<BankPicker> bankPicker;
  QPointer<lumo::Label> bankLabel;
  QPointer<lumo::View> oneView, twoView, thView;
  QPointer<lumo::Button> selectButton;  // the bank row (select:)
  QPointer<lumo::Label> holderLabel, idLabel;
  QPointer<lumo::TextField> cardField;

  qint64 banknumber() const { return bankPicker ? bankPicker->banknumber : -1; }

  void request_BankList();
  void request_BankList_Completed(MyRequest* request);
  void request_BankList_Error(MyRequest* request);
  void select(lumo::Button* sender = nullptr);
  void quxiao(lumo::Button* sender = nullptr);
  void banksure(lumo::Button* sender = nullptr);

 protected:
  void buildBankRow(QWidget* parent, double y);
  // The screen's bar ("新增银行卡" with the back button) and the first two
  // panels: `oneView` with the holder and identity rows, `twoView` with the
  // bank row (and the picker) and the card-number field.
  void buildCardForm();
  // The theme-red main button across the screen at y.
  lumo::Button* mainButton(double y, const QString& title);
};
