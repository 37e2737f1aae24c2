#pragma once
// My bank cards: each loan contract with the card its instalments are debited
// from, then the customer's other cards. A contract's change button opens a
// panel that slides up with the customer's cards to choose the contract's new
// default card (MeBankCardDefaultSet); the bar's right button adds a card.
// The list is loaded again on every appearance.
#include <QList>
#include <QPointer>
#include <QStringList>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/views/TableView.h"

class QZMybankcardViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZMybankcardViewController(QObject* parent = nullptr);

  // The whole last successful card-list answer (missing until one arrives).
  lumo::JsonValue _dic;
  // All records, the contract rows (`card_default` "0") and the other cards.
  QList<lumo::JsonValue> Tarr, BdataArr, dataArr;
  // The contract row whose change button was tapped last.
  lumo::JsonValue MrDIC;
  // The cards of the choice list.
  QList<lumo::JsonValue> BankArr;
  // [the contract's current card id, its contract id], from the choice-list answer.
  QStringList ARR;
  // [the card tapped in the choice list since the panel opened], or nothing.
  QStringList ARR1;

  QPointer<lumo::TableView> tableView;
  QPointer<lumo::View> Fview;
  QPointer<lumo::Label> HTlabel;
  QPointer<lumo::TableView> XtableView;
  QPointer<lumo::Button> quedingButton, quxiaoButton, xieyiButton;

  void request_MeBankCardInfo();
  void request_MeBankCardInfo_Completed(MyRequest* request);
  void request_MeBankCardInfo_Error(MyRequest* request);
  void click(lumo::Button* sender);
  void request_MeBankCardInfo1();
  void request_MeBankCardInfo1_Completed(MyRequest* request);
  void request_MeBankCardInfo1_Error(MyRequest* request);
  void queding(lumo::Button* sender);
  void quxiao(lumo::Button* sender);
  void xieyi(lumo::Button* sender);
  void request_MeBankCardDefaultSet();
  void request_MeBankCardDefaultSet_Completed(MyRequest* request);
  void request_MeBankCardDefaultSet_Error(MyRequest* request);
  void rightBtnPressed(lumo::Button* sender) override;

  // Whether the change panel is open (or opening).
  bool isPanelOpen() const;

  static constexpr double kContractRowHeight = 100;
  static constexpr double kCardRowHeight = 60;
  static constexpr double kChoiceRowHeight = 44;
  static constexpr double kHeaderHeight = 30;
  static constexpr int kPanelMs = 250;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void buildCardList();
  void buildPanel();
  bool twoSections() const { return !BdataArr.isEmpty(); }
  const lumo::JsonValue* recordAt(lumo::IndexPath ip) const;
  lumo::TableViewCell* cardCell(lumo::TableView* table, lumo::IndexPath ip);
  QWidget* headerFor(int section);
  lumo::TableViewCell* choiceCell(lumo::TableView* table, lumo::IndexPath ip);
  void choose(lumo::IndexPath ip);
  QString checkedId() const;
  void slidePanel(bool open);
};
