/*
 * Builds the part the card forms share: two white panels with the holder, identity, bank and
 * card-number rows, and a bank picker opened from the bank row. The BankList answer fills the
 * picker, and confirming in the picker copies the chosen bank name into bankLabel. The picker
 * exists only after buildBankRow, and a BankList answer that arrives without it is dropped.
 */
#include "bills/cards/BankCardForm.h"

#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "platform/views/TextField.h"

using namespace lumo;

QString BankCardFormViewController::maskedHolder(const QString& name) {
  if (name.isEmpty()) return name;
  // Only the first character is replaced; for example "张三" becomes "*三".
  return QStringLiteral("*") + name.mid(1);
}

bool BankCardFormViewController::isListed(const QString& cardNumber) const {
  // This is a linear scan. An element without card_no never matches, even when cardNumber is
  // empty.
  for (const JsonValue& bound : bankArr.elements())
    if (bound["card_no"].isPresent() && bound["card_no"].toText() == cardNumber) return true;
  return false;
}

void BankCardFormViewController::buildCardForm() {
  constexpr double kRow = formrows::kRowHeight;
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("新增银行卡"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  oneView = formrows::box(74, 2, view());
  // The captions sit at y 0 and kRow inside oneView, with a divider between them.
  formrows::caption(QStringLiteral("持卡人"), 0, oneView);
  formrows::divider(kRow, oneView);
  formrows::caption(QStringLiteral("身份证"), kRow, oneView);
  // Value labels start at x 90, to the right of the captions, and end 15 points short of the right
  // edge (width w - 105).
  auto value = [w](double y, QWidget* parent) {
    auto* l = new Label(QRectF(90, y, w - 105, kRow), parent);
    l->setFont(fonts::system(15));
    l->setTextColor(rgb(51, 51, 51));
    return l;
  };
  holderLabel = value(0, oneView);
  idLabel = value(kRow, oneView);

  // twoView is placed 10 points below oneView's bottom, so oneView's frame must be final at this
  // point.
  twoView = formrows::box(oneView->frame().bottom() + 10, 2, view());
  buildBankRow(twoView, 0);
  formrows::divider(kRow, twoView);
  formrows::caption(QStringLiteral("卡号"), kRow, twoView);
  cardField = formrows::field(QRectF(90, kRow, w - 105, kRow), twoView, QStringLiteral("请输入银行卡号"));
  // Only the keyboard is set to digits; nothing here limits the length or checks the number.
  cardField->setKeyboardType(TextField::Keyboard::Number);
}

Button* BankCardFormViewController::mainButton(double y, const QString& title) {
  auto* b = SubmitButton::make(QRectF(15, y, screen::width() - 30, 44), view(), title);
  return b;
}

void BankCardFormViewController::buildBankRow(QWidget* parent, double y) {
  const double w = screen::width();
  formrows::caption(QStringLiteral("开户行"), y, parent);
  auto* label = new Label(QRectF(90, y, w - 120, formrows::kRowHeight), parent);
  label->setFont(fonts::system(15));
  label->setTextColor(rgb(51, 51, 51));
  bankLabel = label;
  // The name label ends at 90 + (w - 120) = w - 30, which is exactly where the 20-point arrow
  // begins.
  auto* arrow = new Label(QRectF(w - 30, y, 20, formrows::kRowHeight), parent);
  arrow->setText(QStringLiteral("›"));
  arrow->setFont(fonts::system(20));
  arrow->setTextColor(rgb(199, 198, 203));
  // The full-width button is added after the labels, so it lies above them and catches taps
  // anywhere on the row.
  auto* row = new Button(QRectF(0, y, w, formrows::kRowHeight), parent);
  row->setObjectName(QStringLiteral("select"));
  row->setOnTap([this](Button* b) { select(b); });
  selectButton = row;

  auto* picker = new BankPicker(this);
  // The picker's own buttons are routed through quxiao and banksure, which forward back to the
  // picker; onConfirm then updates the row.
  picker->cancelButton()->setOnTap([this](Button* b) { quxiao(b); });
  picker->confirmButton()->setOnTap([this](Button* b) { banksure(b); });
  picker->onConfirm = [this] {
    // Because bankLabel is a QPointer, a label that has been destroyed is skipped.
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
  // A network-error panel left by an earlier failure is cleared before the request is sent; no
  // waiting overlay is added here.
  removeErrView(view());
  auto* r = newRequest(QStringLiteral("BankList"), &BankCardFormViewController::request_BankList_Completed,
                       &BankCardFormViewController::request_BankList_Error);
  r->startAsynchronous();
}

void BankCardFormViewController::request_BankList_Completed(MyRequest* request) {
  // When successfulAnswer gives nothing, or the picker is gone, the banks stay as they were.
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  if (!env || !bankPicker) return;
  bankPicker->setBanks(env->body["banklist"].elements());
}

void BankCardFormViewController::request_BankList_Error(MyRequest*) {
  // The retry panel's tap sends BankList again.
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_BankList(); });
}
