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
#include "platform/Json.h"

namespace lumo {
class TextField;
}

class BankCardFormViewController : public BaseViewController {
  Q_OBJECT
 public:
  using BaseViewController::BaseViewController;

  // The holder's name with its first character replaced by "*" ("" stays "").
  static QString maskedHolder(const QString& name);

  QPointer<BankPicker> bankPicker;
  QPointer<lumo::Label> bankLabel;
  QPointer<lumo::View> oneView, twoView, thView;
  QPointer<lumo::Button> selectButton;  // the bank row (select:)

  qint64 banknumber() const { return bankPicker ? bankPicker->banknumber : -1; }

  void request_BankList();
  void request_BankList_Completed(MyRequest* request);
  void request_BankList_Error(MyRequest* request);
  void select(lumo::Button* sender = nullptr);
  void quxiao(lumo::Button* sender = nullptr);
  void banksure(lumo::Button* sender = nullptr);

 protected:
  // Builds the bank row (caption "开户行") at y in `parent` and the picker.
  void buildBankRow(QWidget* parent, double y);
};
