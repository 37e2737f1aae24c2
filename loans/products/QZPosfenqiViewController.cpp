/*
 * Lays out the instalment calculator: a price row, a down-payment row and a tenor row that opens
 * the shared tenor picker, then a trial button whose checks lead to the TenorCalculator request,
 * whose answer fills the first-payment and monthly-payment range labels. The tenors come from the
 * base screen's TenorList request started when the view loads. The picker writes each settled row
 * into Qinumber and sure() settles it, so the trial reads that same row through chosenRow(). The
 * helpers in the anonymous namespace build the repeated row parts.
 */
#include "loans/products/QZPosfenqiViewController.h"

#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/AppDelegate.h"
#include "core/SSWaitView.h"
#include "loans/products/AmountInput.h"
#include "loans/products/TenorPicker.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {

// Height of every form row; rows stack at multiples of it, so view1 at 3 * kRow holds three rows
// and view2 at 2 * kRow holds two.
constexpr double kRow = 44;

// The unit "元" at the right end of an amount row at y.
Label* unit(double y, QWidget* parent) {
  // Starts 35 from the screen's right edge and is 20 wide, so it ends 15 in; the amount field runs
  // from 100 to 100 + (w - 140) = w - 40, which leaves the unit its own room.
  auto* l = new Label(QRectF(screen::width() - 35, y, 20, kRow), parent);
  l->setText(QStringLiteral("元"));
  l->setFont(fonts::system(15));
  l->setTextColor(rgb(51, 51, 51));
  return l;
}

TextField* amountField(const QString& placeholder, QRectF frame, QWidget* parent) {
  auto* f = new TextField(frame, parent);
  f->setPlaceholderText(placeholder);
  f->setFontPoints(15);
  f->setKeyboardType(TextField::Keyboard::Decimal);
  // Each edit to this field goes through the amountinput filter built for it.
  f->setShouldChange(amountinput::filter(f));
  return f;
}

void hairline(double y, QWidget* parent) {
  // Starts 15 in and runs to the parent's right edge, half a point high, on the boundary between
  // the row above and the next.
  auto* v = new View(QRectF(15, y, parent->width() - 15, 0.5), parent);
  v->setBackgroundColor(rgb(221, 221, 221));
}

// "%.2f - %.2f" of two present ends; nothing when either is missing or null.
std::optional<QString> rangeText(const JsonValue& low, const JsonValue& high) {
  // A present end that Money::fromJson cannot read falls back to a default Money rather than
  // dropping the range.
  if (!low.isPresent() || !high.isPresent()) return std::nullopt;
  return Money::fromJson(low).value_or(Money()).toString() + QStringLiteral(" - ") +
         Money::fromJson(high).value_or(Money()).toString();
}

}  // namespace

// A001 is the code this product sends as buz_type in its TenorList request.
QZPosfenqiViewController::QZPosfenqiViewController(QObject* parent) : TenorListScreen(QStringLiteral("A001"), parent) {}

// Removes the network-status observer added in viewDidLoad, so its callback, which captures this,
// cannot run after the page is gone.
QZPosfenqiViewController::~QZPosfenqiViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZPosfenqiViewController::viewDidLoad() {
  // The form and range panels are built first, then the picker, and only then is the tenor list
  // requested, so the picker already exists when the answer reloads it.
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  // 1.
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("分期试算"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();

  // The entry: price, down payment, tenor.
  view1 = new View(QRectF(0, 79, w, 3 * kRow), view());
  view1->setBackgroundColor(Qt::white);
  // Each row is a caption at the row's y and a field or value starting at x = 100; amount rows
  // also get the unit, and hairlines go at kRow and 2 * kRow.
  formrows::caption(QStringLiteral("商品金额"), 0, view1, 80);
  commfeild = amountField(QStringLiteral("请输入商品金额"), QRectF(100, 0, w - 140, kRow), view1);
  unit(0, view1);
  hairline(kRow, view1);
  formrows::caption(QStringLiteral("首付金额"), kRow, view1, 80);
  paymentfeild = amountField(QStringLiteral("请输入首付金额"), QRectF(100, kRow, w - 140, kRow), view1);
  unit(kRow, view1);
  hairline(2 * kRow, view1);
  formrows::caption(QStringLiteral("分期期数"), 2 * kRow, view1, 80);
  fenqilabel = formrows::value(2 * kRow, view1, 30);
  fenqilabel->setText(QStringLiteral("请选择"));
  formrows::arrow(2 * kRow, view1, 17);
  // Covers the value and the arrow from x = 100 to the right edge, so a tap anywhere there opens
  // the picker.
  auto* tenorButton = new Button(QRectF(100, 2 * kRow, w - 100, kRow), view1);
  tenorButton->setOnTap([this](Button* b) { selectfenqi(b); });

  // Placed 20 below the form; view2 and the note then hang below it in turn, each measured from
  // the previous frame's bottom.
  auto* go = SubmitButton::make(QRectF(15, view1->frame().bottom() + 20, w - 30, 44), view(), QStringLiteral("试算"));
  go->setOnTap([this](Button* b) { shisuan(b); });
  shisuanButton = go;

  // The ranges. Two amounts of nine digits take the whole room right of the
  // caption and shrink to fit it on a narrow screen; they are never cut.
  view2 = new View(QRectF(0, go->frame().bottom() + 20, w, 2 * kRow), view());
  view2->setBackgroundColor(Qt::white);
  constexpr double kRangeCaption = 90;
  // Range labels start at 15 + 90 + 5 = 110 and end 15 from the right, so on a 375-wide screen
  // each is 375 - 110 - 15 = 250 wide.
  constexpr double kRangeLeft = 15 + kRangeCaption + 5;
  formrows::caption(QStringLiteral("首付金额(元)"), 0, view2, kRangeCaption);
  label1 = new Label(QRectF(kRangeLeft, 0, w - kRangeLeft - 15, kRow), view2);
  hairline(kRow, view2);
  formrows::caption(QStringLiteral("月供金额(元)"), kRow, view2, kRangeCaption);
  label3 = new Label(QRectF(kRangeLeft, kRow, w - kRangeLeft - 15, kRow), view2);
  for (Label* l : {label1.data(), label3.data()}) {
    l->setFont(fonts::system(15));
    l->setMinimumFontSize(10);
    l->setTextColor(themeRed());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  auto* note = new Label(QRectF(15, view2->frame().bottom() + 10, w - 30, 36), view());
  note->setText(QStringLiteral("试算结果仅供参考，实际金额以合同为准"));
  note->setFont(fonts::system(12));
  note->setTextColor(rgb(153, 153, 153));
  note->setNumberOfLines(2);

  // 2.
  addBgBtnTo(view());
  addBgBtnTo(view1);
  addBgBtnTo(view2);
  SelectQiView = new TenorPicker(view());
  // A settled row becomes the chosen tenor at once, before any confirm, so cancelling after a move
  // still leaves that row in Qinumber for the trial.
  SelectQiView->onSettle = [this](int row) { Qinumber = row; };
  SelectQiView->onConfirm = [this] { sure(); };
  SelectQiView->onCancel = [this] { quxiao(); };
  // No tenor is chosen until the wheel settles or a confirm happens; chosenRow() reads -1 as none.
  Qinumber = -1;
  // 3.
  request_TenorList();
  // 4.
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kNetworkStatusNotification),
                                                  [this](const Notification& n) { getUserProfileSuccess(n.userInfo); });
  // 5.
  isNet = !panduan1();
}

// Pops this page when it sits in a navigation controller; otherwise the back button does nothing.
void QZPosfenqiViewController::leftBtnPressed(Button*) {
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZPosfenqiViewController::getUserProfileSuccess(const QVariantMap&) {
  // The page keeps the network state it was set up with.
}

void QZPosfenqiViewController::selectfenqi(Button*) {
  bgBtnPressed();
  // Unlike shisuan, which asks panduan1() on each tap, this check uses the value fixed when the
  // view loaded.
  if (isNet) return toast(QStringLiteral("请连接网络"));
  if (!SelectQiView) return;
  // Places the wheel before it opens; a chosenRow of -1 puts it on row 0, which is also what a
  // confirm without moving takes.
  SelectQiView->showChosen(chosenRow());
  SelectQiView->open();
}

void QZPosfenqiViewController::sure(Button*) {
  if (SelectQiView) SelectQiView->close();
  // The wheel confirmed where it opened chooses its first row, for the trial
  // as for the label.
  const int row = TenorPicker::confirmedRow(Qinumber, Qiarray.size());
  // Worked rows: Qinumber -1 with three tenors confirms row 0; Qinumber 4 left over from a longer
  // list also confirms row 0; with no tenors the row is -1 and nothing changes.
  if (row < 0) return;
  Qinumber = row;
  if (!fenqilabel) return;
  // The label shows the record's name field and turns black once a tenor is shown.
  fenqilabel->setText(Qiarray[size_t(row)]["name"].toText());
  fenqilabel->setTextColor(Qt::black);
}

void QZPosfenqiViewController::quxiao(Button*) {
  // Closing leaves Qinumber as the wheel last settled it.
  if (SelectQiView) SelectQiView->close();
}

void QZPosfenqiViewController::shisuan(Button*) {
  // The checks run in this order, and the first that fails shows its toast and stops: network, a
  // down payment above the price, an empty amount, then no tenor.
  bgBtnPressed();
  const QString price = commfeild ? commfeild->text() : QString();
  const QString down = paymentfeild ? paymentfeild->text() : QString();
  if (!panduan1()) return toast(QStringLiteral("请连接网络"));
  if (amountinput::value(price) < amountinput::value(down)) return toast(QStringLiteral("首付金额不能大于商品金额"));
  if (price.isEmpty() || down.isEmpty()) return toast(QStringLiteral("请输入完整金额"));
  if (chosenRow() < 0) return toast(QStringLiteral("请选择期数"));
  request_TenorCalculator();
}

void QZPosfenqiViewController::request_TenorCalculator() {
  const int row = chosenRow();
  // Checks again because it can be called on its own: with no chosen tenor or a destroyed field it
  // sends nothing and shows no wait view.
  if (row < 0 || !commfeild || !paymentfeild) return;
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("TenorCalculator"), &QZPosfenqiViewController::request_TenorCalculator_Completed,
                       &QZPosfenqiViewController::request_TenorCalculator_Error);
  // Both amounts are sent as the typed text, not as parsed numbers.
  r->addPostValue_forKey(commfeild->text(), QStringLiteral("amount"));
  r->addPostValue_forKey(paymentfeild->text(), QStringLiteral("first_amount"));
  // The tenor is sent by the record's value field, while the label shows its name field.
  r->addPostValue_forKey(Qiarray[size_t(row)]["value"], QStringLiteral("tenor"));
  r->startAsynchronous();
}

void QZPosfenqiViewController::request_TenorCalculator_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // When successfulAnswer yields nothing, neither range label changes.
  if (!env) return;
  const JsonValue& body = env->body;
  // Each range is set only when both of its ends are present, so one range can update while the
  // other keeps its earlier text.
  if (auto first = rangeText(body["first_pay1"], body["first_pay2"]); first && label1) label1->setText(*first);
  if (auto month = rangeText(body["month_pay1"], body["month_pay2"]); month && label3) label3->setText(*month);
}

// On a transport failure only the wait view is removed; the ranges already shown stay.
void QZPosfenqiViewController::request_TenorCalculator_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }
