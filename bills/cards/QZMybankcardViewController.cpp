/*
 * Shows the user's bank cards and lets them change a contract's default debit card. Each
 * appearance loads MeBankCardInfo and splits its items: every item goes into Tarr, items with
 * card_default "0" go into BdataArr, and the rest go into dataArr. When twoSections() answers
 * true, the table shows these as contract rows and other cards; otherwise it shows one flat list
 * from Tarr. A contract row's change button loads the card choices and slides up a panel;
 * confirming there sends MeBankCardDefaultSet and then reloads the list.
 */
#include "bills/cards/QZMybankcardViewController.h"

#include <QVariant>

#include "bills/cards/QZZjbankCardViewController.h"
#include "components/CancelButton.h"
#include "components/SubmitButton.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/StaticResources.h"
#include "platform/views/FrameAnimation.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {

const QColor kBackground = rgb(237, 236, 233);
const QColor kLine = rgb(199, 198, 203);
// These edge-line tags stay apart from the 1000 to 1006 tags the cells use for their content.
constexpr int kTagTopLine = 1101;
constexpr int kTagBottomLine = 1102;
// The box holds a 44-point title, the choice list, and 94 points at the bottom for the agreement
// link and the two buttons.
constexpr double kPanelBoxHeight = 320;

QString text(const JsonValue& record, const char* key) { return record[key].toText(); }

// Thin lines along a row's top and bottom edges, shown where the list wants them.
void addEdgeLines(TableViewCell* c, double height) {
  // The lines are 0.5 points thick at y 0 and at height - 0.5, so height must be the row height
  // the cell is shown at.
  auto* top = new View(QRectF(0, 0, screen::width(), 0.5), c);
  top->setTag(kTagTopLine);
  top->setBackgroundColor(kLine);
  auto* bottom = new View(QRectF(0, height - 0.5, screen::width(), 0.5), c);
  bottom->setTag(kTagBottomLine);
  bottom->setBackgroundColor(kLine);
}

void showEdgeLines(TableViewCell* c, bool on) {
  // A cell without edge lines has no subview with these tags, so it is skipped.
  for (int tag : {kTagTopLine, kTagBottomLine})
    if (View* v = c->subview(tag)) v->setVisible(on);
}

Label* addLabel(QWidget* parent, const QRectF& frame, int tag, double size, const QColor& color) {
  auto* l = new Label(frame, parent);
  l->setTag(tag);
  l->setFont(fonts::named(QStringLiteral("Arial"), size));
  l->setTextColor(color);
  return l;
}

}  // namespace

QZMybankcardViewController::QZMybankcardViewController(QObject* parent) : BaseViewController(parent) {
  setHidesBottomBarWhenPushed(true);
}

void QZMybankcardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
      QStringLiteral("我的银行卡"), QStringLiteral("Back---Icon"), QStringLiteral("xz_icon"),
      QStringLiteral("Back---Icon"), QStringLiteral("xz_icon"));
  view()->setBackgroundColor(kBackground);
  // buildPanel runs after the table, so the panel is created above it.
  buildCardList();
  buildPanel();
}

void QZMybankcardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The list is reloaded on every appearance, for example after coming back from the add-card
  // form.
  request_MeBankCardInfo();
}

// ---------------------------------------------------------------- the card list

void QZMybankcardViewController::buildCardList() {
  const double w = screen::width();
  // The table starts at y 64, below the bar, and fills the rest of the screen's height.
  auto* table = new TableView(QRectF(0, 64, w, screen::height() - 64), view());
  table->setBackgroundColor(kBackground);
  table->setSeparatorsShown(false);
  table->registerCell(QStringLiteral("PosbankCardCell"), [w](TableViewCell* c) {
    c->setBackgroundColor(Qt::white);
    // In the contract cell, tags 1000 to 1002 hold the business name, contract code and date; the
    // divider is at y 52. Below it, 1003 to 1005 hold the bank icon, name and card ending, and
    // 1006 is the change button.
    addLabel(c, QRectF(15, 10, w - 130, 20), 1000, 15, rgb(51, 51, 51));
    addLabel(c, QRectF(15, 32, w - 130, 18), 1001, 12, rgb(102, 102, 102));
    auto* date = addLabel(c, QRectF(w - 115, 10, 100, 20), 1002, 12, rgb(153, 153, 153));
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* icon = new ImageView(QRectF(15, 60, 30, 30), c);
    icon->setTag(1003);
    addLabel(c, QRectF(55, 58, w - 150, 18), 1004, 14, rgb(51, 51, 51));
    addLabel(c, QRectF(55, 76, w - 150, 18), 1005, 12, rgb(153, 153, 153));
    auto* change = new Button(QRectF(w - 85, 61, 70, 28), c);
    change->setTag(1006);
    change->setTitle(QStringLiteral("更换"));
    change->setTitleColor(themeRed());
    change->setTitleFont(fonts::system(14));
    change->setBorder(themeRed(), 1);
    change->setCornerRadius(3);
    auto* divider = new View(QRectF(15, 52, w - 15, 0.5), c);
    divider->setBackgroundColor(kLine);
    addEdgeLines(c, kContractRowHeight);
  });
  table->registerCell(QStringLiteral("bankcardCell"), [w](TableViewCell* c) {
    c->setBackgroundColor(Qt::white);
    auto* icon = new ImageView(QRectF(15, 15, 30, 30), c);
    icon->setTag(1000);
    addLabel(c, QRectF(55, 10, w - 70, 20), 1001, 14, rgb(51, 51, 51));
    addLabel(c, QRectF(55, 32, w - 70, 18), 1002, 12, rgb(153, 153, 153));
    addEdgeLines(c, kCardRowHeight);
  });
  // The section count, row counts, heights and headers all ask twoSections() on each call, so they
  // follow the arrays after a reload.
  table->setNumberOfSections([this] { return twoSections() ? 2 : 1; });
  table->setNumberOfRows([this](int section) {
    if (!twoSections()) return int(Tarr.size());
    // In two-section mode, section 0 lists the contract cards (BdataArr) and section 1 lists the
    // other cards (dataArr).
    return int(section == 0 ? BdataArr.size() : dataArr.size());
  });
  table->setHeightForRow(
      [this](IndexPath ip) { return twoSections() && ip.section == 0 ? kContractRowHeight : kCardRowHeight; });
  table->setSectionHeaderHeight(kHeaderHeight);
  table->setViewForHeader([this](int section) { return headerFor(section); });
  table->setCellForRow([this](TableView* t, IndexPath ip) { return cardCell(t, ip); });
  table->setTableFooterView(new View);
  tableView = table;
}

QWidget* QZMybankcardViewController::headerFor(int section) {
  auto* header = new View(QRectF(0, 0, screen::width(), kHeaderHeight), nullptr);
  header->setBackgroundColor(kBackground);
  auto* label = new Label(QRectF(10, 0, 200, 20), header);
  label->setFont(fonts::named(QStringLiteral("Arial"), 12));
  label->setTextColor(rgb(102, 102, 102));
  if (twoSections() && section == 0) {
    label->setText(QStringLiteral("合同默认扣款银行卡"));
  } else {
    label->setText(QStringLiteral("其他银行卡"));
    // In two-section mode with no other cards, the header's text is hidden, but the header still
    // takes kHeaderHeight.
    if (twoSections() && dataArr.isEmpty()) label->hide();
  }
  return header;
}

const JsonValue* QZMybankcardViewController::recordAt(IndexPath ip) const {
  // This picks the same list the row count uses, so the row indices line up; a row out of range
  // answers nullptr.
  const QList<JsonValue>& list = !twoSections() ? Tarr : ip.section == 0 ? BdataArr : dataArr;
  if (ip.row < 0 || ip.row >= list.size()) return nullptr;
  return &list.at(ip.row);
}

TableViewCell* QZMybankcardViewController::cardCell(TableView* table, IndexPath ip) {
  const JsonValue* r = recordAt(ip);
  // A missing record falls back to an empty value, so the cell shows empty texts.
  const JsonValue none;
  const JsonValue& record = r ? *r : none;
  const bool contract = twoSections() && ip.section == 0;
  TableViewCell* c =
      table->dequeueReusableCell(contract ? QStringLiteral("PosbankCardCell") : QStringLiteral("bankcardCell"));
  c->setSelectionStyle(TableViewCell::SelectionStyle::None);
  c->setAccessory(TableViewCell::Accessory::None);
  if (contract) {
    c->label(1000)->setText(text(record, "buz_name"));
    c->label(1001)->setText(QStringLiteral("合同编号:%1").arg(text(record, "contract_code")));
    c->label(1002)->setText(text(record, "deal_time"));
    // The image is cleared before the download starts, because a reused cell would otherwise show
    // the previous card's icon.
    c->imageView(1003)->setImage(QPixmap());
    downloadImg_toImgView(text(record, "card_icon"), c->imageView(1003));
    c->label(1004)->setText(text(record, "bank_name"));
    c->label(1005)->setText(QStringLiteral("尾号%1  储蓄卡").arg(text(record, "card_no_4")));
    // click finds the row through the button's enclosing cell instead of capturing ip here.
    c->button(1006)->setOnTap([this](Button* b) { click(b); });
    showEdgeLines(c, true);
  } else {
    c->imageView(1000)->setImage(QPixmap());
    downloadImg_toImgView(text(record, "card_icon"), c->imageView(1000));
    c->label(1001)->setText(text(record, "bank_name"));
    c->label(1002)->setText(QStringLiteral("尾号%1  储蓄卡").arg(text(record, "card_no_4")));
    // Plain cards get edge lines only in one-section mode, while contract rows always have them.
    showEdgeLines(c, !twoSections());
  }
  return c;
}

void QZMybankcardViewController::request_MeBankCardInfo() {
  SSWaitView::addWaitViewTo(view());
  newRequest(QStringLiteral("MeBankCardInfo"), &QZMybankcardViewController::request_MeBankCardInfo_Completed,
             &QZMybankcardViewController::request_MeBankCardInfo_Error)
      ->startAsynchronous();
}

void QZMybankcardViewController::request_MeBankCardInfo_Completed(MyRequest* request) {
  const auto env = successfulAnswer(request);
  // A failed or unreadable answer leaves the arrays and the table as they were.
  if (!env) return;
  dataArr.clear();
  BdataArr.clear();
  // The whole body is kept, to be handed to the add-card form.
  _dic = env->body;
  Tarr.clear();
  for (const JsonValue& item : env->body[QStringLiteral("items")].elements()) {
    // For example, card_default "0" puts an item in BdataArr, while "1" or no card_default at all
    // puts it in dataArr.
    Tarr.append(item);
    // A missing default counts as a plain card.
    if (item.isPresent() && item[QStringLiteral("card_default")].isPresent() &&
        item[QStringLiteral("card_default")].toText() == QLatin1String("0"))
      BdataArr.append(item);
    else
      dataArr.append(item);
  }
  tableView->reloadData();
}

void QZMybankcardViewController::request_MeBankCardInfo_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry sends MeBankCardInfo again.
  showRequestErrIn_retry(view(), [this] { request_MeBankCardInfo(); });
}

// ---------------------------------------------------------------- the change panel

void QZMybankcardViewController::buildPanel() {
  const double w = screen::width();
  const double h = screen::height();
  // The panel is a full-screen dimmed layer parked just below the screen at y = h; slidePanel
  // moves it to y 0 to open it.
  auto* panel = new View(QRectF(0, h, w, h), view());
  panel->setBackgroundColor(rgb(0, 0, 0, 0.3));
  Fview = panel;

  auto* box = new View(QRectF(0, h - kPanelBoxHeight, w, kPanelBoxHeight), panel);
  box->setBackgroundColor(Qt::white);
  auto* title = new Label(QRectF(15, 0, w - 30, 44), box);
  title->setFont(fonts::system(14));
  title->setTextColor(rgb(51, 51, 51));
  title->setAlignment(Qt::AlignCenter);
  title->setWrapByCharacter(true);
  title->setNumberOfLines(2);
  HTlabel = title;

  // The list's height is 320 - 44 - 94 = 182 points, between the title and the bottom controls.
  auto* list = new TableView(QRectF(0, 44, w, kPanelBoxHeight - 44 - 94), box);
  list->setBackgroundColor(kBackground);
  list->registerCell(QStringLiteral("NobankCardCell"), [w](TableViewCell* c) {
    c->setBackgroundColor(Qt::white);
    addLabel(c, QRectF(15, 0, 150, kChoiceRowHeight), 1000, 14, rgb(51, 51, 51));
    addLabel(c, QRectF(165, 0, w - 220, kChoiceRowHeight), 1001, 13, rgb(102, 102, 102));
  });
  // The rows come from BankArr, which the second MeBankCardInfo request fills.
  list->setNumberOfRows([this](int) { return int(BankArr.size()); });
  list->setRowHeight(kChoiceRowHeight);
  list->setCellForRow([this](TableView* t, IndexPath ip) { return choiceCell(t, ip); });
  list->setOnDidSelect([this](IndexPath ip) { choose(ip); });
  list->setTableFooterView(new View);
  XtableView = list;

  auto* agreement = new Button(QRectF(15, kPanelBoxHeight - 94, w - 30, 30), box);
  agreement->setTitle(QStringLiteral("《银行卡变更协议》"));
  agreement->setTitleColor(rgb(60, 120, 200));
  agreement->setTitleFont(fonts::system(13));
  agreement->setOnTap([this](Button* b) { xieyi(b); });
  xieyiButton = agreement;
  auto* cancel =
      CancelButton::make(QRectF(15, kPanelBoxHeight - 56, (w - 45) / 2, 44), box, 16, SubmitButton::kCornerRadius);
  cancel->setOnTap([this](Button* b) { quxiao(b); });
  quxiaoButton = cancel;
  auto* confirm = SubmitButton::make(QRectF(30 + (w - 45) / 2, kPanelBoxHeight - 56, (w - 45) / 2, 44), box,
                                     QStringLiteral("确定"), 16);
  confirm->setOnTap([this](Button* b) { queding(b); });
  quedingButton = confirm;
}

bool QZMybankcardViewController::isPanelOpen() const {
  // The closed position is y = h, so any target y above the screen's height counts as open.
  return Fview && animation::targetFrame(Fview).y() < screen::height();
}

void QZMybankcardViewController::slidePanel(bool open) {
  const double w = screen::width();
  const double h = screen::height();
  // The panel is raised each time, so views added after buildPanel stay beneath it.
  Fview->raise();
  animation::animateFrame(Fview, QRectF(0, open ? 0 : h, w, h), kPanelMs, animation::Curve::EaseInOut);
}

void QZMybankcardViewController::click(Button* sender) {
  // The row of the change button is the one of its enclosing cell.
  QWidget* w = sender;
  while (w && !qobject_cast<TableViewCell*>(w)) w = w->parentWidget();
  auto* cell = qobject_cast<TableViewCell*>(w);
  if (!cell) return;
  const IndexPath ip = cell->indexPath();
  // Only a contract row within BdataArr's range acts.
  if (ip.section != 0 || ip.row < 0 || ip.row >= BdataArr.size()) return;
  MrDIC = BdataArr.at(ip.row);
  // With ARR1 cleared, the checkmark falls back to the contract's current card until the user
  // picks another.
  ARR1.clear();
  request_MeBankCardInfo1();
}

void QZMybankcardViewController::request_MeBankCardInfo1() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r =
      newRequest(QStringLiteral("MeBankCardInfo"), &QZMybankcardViewController::request_MeBankCardInfo1_Completed,
                 &QZMybankcardViewController::request_MeBankCardInfo1_Error);
  // Posts the key repeat with the value N; as in the other calls, the value comes first and the
  // key second.
  r->addPostValue_forKey(QStringLiteral("N"), QStringLiteral("repeat"));
  r->startAsynchronous();
}

void QZMybankcardViewController::request_MeBankCardInfo1_Completed(MyRequest* request) {
  const auto env = successfulAnswer(request);
  if (!env) return;
  BankArr.clear();
  for (const JsonValue& item : env->body[QStringLiteral("items")].elements()) BankArr.append(item);
  // The title names the contract. ARR keeps the tapped record's id and contract_id, which
  // MeBankCardDefaultSet later sends as bank_old and contract_id.
  HTlabel->setText(QStringLiteral("更换合同编号:%1默认银行卡").arg(text(MrDIC, "contract_code")));
  ARR = QStringList{text(MrDIC, "id"), text(MrDIC, "contract_id")};
  XtableView->reloadData();
  // The panel opens only after a successful load; after a failure it stays closed.
  slidePanel(true);
}

void QZMybankcardViewController::request_MeBankCardInfo1_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The panel's retry is the card list's.
  showRequestErrIn_retry(view(), [this] { request_MeBankCardInfo(); });
}

// For example, with ARR = {"7", "3"} and nothing picked, card "7" is checked; after the user picks
// card "9", card "9" is checked.
QString QZMybankcardViewController::checkedId() const { return ARR1.isEmpty() ? ARR.value(0) : ARR1.first(); }

TableViewCell* QZMybankcardViewController::choiceCell(TableView* table, IndexPath ip) {
  TableViewCell* c = table->dequeueReusableCell(QStringLiteral("NobankCardCell"));
  c->setSelectionStyle(TableViewCell::SelectionStyle::None);
  const JsonValue& record = BankArr.at(ip.row);
  c->label(1000)->setText(text(record, "bank_name"));
  c->label(1001)->setText(QStringLiteral("尾号%1").arg(text(record, "card_no_4")));
  const QString id = text(record, "id");
  // A row with an empty id is never checked, even when checkedId() is empty too.
  const bool checked = !id.isEmpty() && id == checkedId();
  c->setAccessory(checked ? TableViewCell::Accessory::Checkmark : TableViewCell::Accessory::None);
  return c;
}

void QZMybankcardViewController::choose(IndexPath ip) {
  if (ip.row < 0 || ip.row >= BankArr.size()) return;
  // Only visible cells are cleared; cells shown later get their mark from choiceCell, which reads
  // the ARR1 set below.
  for (TableViewCell* c : XtableView->visibleCells()) c->setAccessory(TableViewCell::Accessory::None);
  if (TableViewCell* c = XtableView->cellForRow(ip)) c->setAccessory(TableViewCell::Accessory::Checkmark);
  ARR1 = QStringList{text(BankArr.at(ip.row), "id")};
}

void QZMybankcardViewController::queding(Button*) {
  // The panel closes before the request, and closes even when nothing ends up being sent.
  slidePanel(false);
  request_MeBankCardDefaultSet();
}

void QZMybankcardViewController::quxiao(Button*) { slidePanel(false); }

void QZMybankcardViewController::xieyi(Button*) {
  if (!navigationController()) return;
  auto* web = new QZWebViewController;
  web->taitle = QStringLiteral("银行卡变更协议");
  web->UUrl = QString::fromLatin1(StaticResourceKey::CardChangeAgreement);
  navigationController()->pushViewController(web, true);
}

void QZMybankcardViewController::request_MeBankCardDefaultSet() {
  SSWaitView::addWaitViewTo(view());
  // Confirming without picking a row leaves ARR1 empty, so nothing is sent, and the overlay just
  // added is removed again.
  if (ARR1.isEmpty() || ARR1.first().isEmpty() || ARR.isEmpty() || ARR.first().isEmpty()) {
    SSWaitView::removeWaitViewFrom(view());
    return;
  }
  MyRequest* r = newRequest(QStringLiteral("MeBankCardDefaultSet"),
                            &QZMybankcardViewController::request_MeBankCardDefaultSet_Completed,
                            &QZMybankcardViewController::request_MeBankCardDefaultSet_Error);
  // A missing contract id is left out rather than sent empty.
  if (!ARR.value(1).isEmpty()) r->addPostValue_forKey(ARR.value(1), QStringLiteral("contract_id"));
  // bank_new is the picked card's id and bank_old is the contract's current card id.
  r->addPostValue_forKey(ARR1.first(), QStringLiteral("bank_new"));
  r->addPostValue_forKey(ARR.first(), QStringLiteral("bank_old"));
  r->startAsynchronous();
}

void QZMybankcardViewController::request_MeBankCardDefaultSet_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  // The envelope is read here so a refused answer shows the server's message; an unreadable answer
  // does nothing.
  const auto env = Envelope::read(request);
  if (!env) return;
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  // On success the card list loads again, so it shows the new default.
  request_MeBankCardInfo();
}

void QZMybankcardViewController::request_MeBankCardDefaultSet_Error(MyRequest*) {
  // A transport failure only removes the overlay; it shows no retry panel and no message.
  SSWaitView::removeWaitViewFrom(view());
}

void QZMybankcardViewController::rightBtnPressed(Button*) {
  if (!navigationController()) return;
  auto* add = new QZZjbankCardViewController;
  // The last MeBankCardInfo body is passed on only when one has arrived.
  if (!_dic.isMissing()) add->dic = _dic;
  navigationController()->pushViewController(add, true);
}
