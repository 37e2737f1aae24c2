/*
 * Builds the card forms' bank row and ties it to a BankPicker owned by the screen. The row's
 * button opens the picker, and the sheet's two buttons cancel or confirm it. A confirm writes the
 * chosen bank's name into the row's label. The `BankList` answer fills the picker, and a transport
 * failure shows a retry panel that sends the request again.
 */
#include "bills/BankCardForm.h"

#include "account/FormRows.h"
#include "core/SSWaitView.h"

using namespace lumo;

QString BankCardFormViewController::maskedHolder(const QString& name) {
  // Only the first character is replaced, so "张三" becomes "*三" and a one-character name becomes
  // "*".
  if (name.isEmpty()) return name;
  return QStringLiteral("*") + name.mid(1);
}

void BankCardFormViewController::buildBankRow(QWidget* parent, double y) {
  const double w = screen::width();
  formrows::caption(QStringLiteral("开户行"), y, parent);
  auto* label = new Label(QRectF(90, y, w - 120, formrows::kRowHeight), parent);
  label->setFont(fonts::system(15));
  label->setTextColor(rgb(51, 51, 51));
  bankLabel = label;
  auto* arrow = new Label(QRectF(w - 30, y, 20, formrows::kRowHeight), parent);
  arrow->setText(QStringLiteral("›"));
  arrow->setFont(fonts::system(20));
  arrow->setTextColor(rgb(199, 198, 203));
  // The button spans the whole row and is created after the labels, so it sits above them and
  // takes the row's taps.
  auto* row = new Button(QRectF(0, y, w, formrows::kRowHeight), parent);
  row->setObjectName(QStringLiteral("select"));
  row->setOnTap([this](Button* b) { select(b); });
  selectButton = row;

  auto* picker = new BankPicker(this);
  picker->cancelButton()->setOnTap([this](Button* b) { quxiao(b); });
  picker->confirmButton()->setOnTap([this](Button* b) { banksure(b); });
  // Runs only on a confirm, after `bankPicker` is assigned below; `bankLabel` is checked because
  // the label may already be gone.
  picker->onConfirm = [this] {
    if (bankLabel) bankLabel->setText(bankPicker->chosenName());
  };
  bankPicker = picker;
}

void BankCardFormViewController::select(Button*) {
  if (bankPicker) bankPicker->open();
}

void BankCardFormViewController::quxiao(Button*) {
  if (bankPicker) bankPicker->cancel();
}

void BankCardFormViewController::banksure(Button*) {
  if (bankPicker) bankPicker->confirm();
}

void BankCardFormViewController::request_BankList() {
  removeErrView(view());
  auto* r = newRequest(QStringLiteral("BankList"), &BankCardFormViewController::request_BankList_Completed,
                       &BankCardFormViewController::request_BankList_Error);
  r->startAsynchronous();
}

void BankCardFormViewController::request_BankList_Completed(MyRequest* request) {
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  if (!env || !bankPicker) return;
  // setBanks also clears a confirmed index that no longer fits the new list.
  bankPicker->setBanks(env->body["banklist"].elements());
}

void BankCardFormViewController::request_BankList_Error(MyRequest*) {
  // The retry calls request_BankList, which removes this error panel before sending again.
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_BankList(); });
}
