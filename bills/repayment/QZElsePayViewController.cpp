/*
 * Builds the pay-with-a-new-card form on the shared card form. In place of phone and code rows it
 * has a note row, and on confirm it hands back a dictionary for the typed card instead of sending
 * it. confirmRefusal() picks the first failing check. When none fails, newCard() builds the
 * dictionary from the chosen bank, the typed number and dic, returnTextBlock receives it, and the
 * screen pops.
 */
#include "bills/repayment/QZElsePayViewController.h"

#include "components/FormRows.h"
#include "core/Validators.h"
#include "platform/views/TextField.h"

using namespace lumo;

QZElsePayViewController::QZElsePayViewController(QObject* parent) : BankCardFormViewController(parent) {}

void QZElsePayViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  buildCardForm();
  const double w = screen::width();
  nameLabel = holderLabel;
  idcardLabel = idLabel;
  bankCard = cardField;

  // A single 40-high note row sits 10 below twoView; the confirm button goes 20 below it.
  thView = new View(QRectF(0, twoView->frame().bottom() + 10, w, 40), view());
  auto* note = new Label(QRectF(15, 0, w - 30, 40), thView);
  note->setText(QStringLiteral("支付成功后，银行卡将被自动绑定"));
  note->setFont(fonts::system(12));
  note->setTextColor(rgb(153, 153, 153));

  auto* sure = mainButton(thView->frame().bottom() + 20, QStringLiteral("确定"));
  sure->setOnTap([this](Button* b) { sureBtn(b); });
  confirmButton = sure;

  addBgBtnTo(view());
  addBgBtnTo(oneView);
  addBgBtnTo(twoView);
  addBgBtnTo(thView);

  request_BankList();
  // dic is read here, so the opener must set it before the view loads.
  nameLabel->setText(dic["card_holder_mask"].toText());
  idcardLabel->setText(dic["idcard_no_mask"].toText());
}

QString QZElsePayViewController::confirmRefusal() const {
  const QString card = bankCard ? bankCard->text() : QString();
  // Here the bank is checked before the number, so a form with neither gives the bank toast.
  if (banknumber() == -1) return QStringLiteral("请选择开户行");
  if (!validators::fitToBankCard(card)) return QStringLiteral("请输入正确的银行卡号");
  if (isListed(card)) return QStringLiteral("已经绑定过此卡");
  // The last four characters are cut from the number: a shorter one is no card.
  if (card.size() < 4) return QStringLiteral("请输入正确的银行卡号");
  return {};
}

JsonValue QZElsePayViewController::newCard() const {
  // With no picker the bank is missing, so name comes out empty and bankid missing.
  const JsonValue bank = bankPicker ? bankPicker->chosenBank() : JsonValue();
  const QString card = bankCard ? bankCard->text() : QString();
  auto text = [](const QString& s) { return JsonValue::string(s); };
  // For a typed number ending in 2233, card_no_4 is "2233". bankid keeps the chosen bank's id
  // value as it is; every other entry is turned into a text.
  return JsonValue::object({{QStringLiteral("bank_name"), text(bank["name"].toText())},
                            {QStringLiteral("idcard"), text(card)},
                            {QStringLiteral("bankcard"), text(card)},
                            {QStringLiteral("bankid"), bank["id"]},
                            {QStringLiteral("card_no_4"), text(card.right(4))},
                            {QStringLiteral("Pname"), text(dic["card_holder"].toText())}});
}

void QZElsePayViewController::sureBtn(Button*) {
  const QString refusal = confirmRefusal();
  if (!refusal.isEmpty()) {
    toast(refusal);
    return;
  }
  const JsonValue card = newCard();
  // The block runs before the pop; without a block the screen still pops.
  if (returnTextBlock) returnTextBlock(card);
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
