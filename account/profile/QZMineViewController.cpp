/*
 * Builds the account tab: a red header with the avatar, the masked name and phone, the credit
 * limit and this month's repayment; a menu table driven by the static menu() table; and a hidden
 * identity-check box. Each appearance while logged in sends `Me`. Its answer fills the header, is
 * kept in mdic for the status column and is written to the disk cache under "mine", which a failed
 * request falls back on for the name and phone. Menu rows run their actions through
 * member-function pointers; the personal-information row may first demand an identity number,
 * checked with `MeInfo`. A tap on the avatar picks a picture, saves it as JPEG in the documents
 * folder and uploads it.
 */
#include "account/profile/QZMineViewController.h"

#include <QFile>

#include "account/profile/QZPersonaldetailsViewController.h"
#include "account/settings/QZSetViewController.h"
#include "components/CancelButton.h"
#include "components/SubmitButton.h"
#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/LoginGate.h"
#include "core/NoNetworkStrip.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/ScreenRoutes.h"
#include "core/StaticResources.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ImageSource.h"
#include "platform/network/ImageLoader.h"
#include "platform/network/Reachability.h"
#include "platform/views/ActionSheet.h"

using namespace lumo;

namespace {

const QColor kMenuBackground = rgb(240, 239, 237);
const QColor kSeparator = rgb(199, 198, 203);
// The header runs from y 64 to here (150 high), and the menu table starts here.
constexpr double kHeaderBottom = 214;

// The avatar picture, saved where the launch removes what a killed save left.
const paths::SavePlace kAvatarPlace(paths::kDocumentsFolder, QZMineViewController::kAvatarFile);

// "--" for a missing or null member, else its text.
QString textOrDashes(const JsonValue& v) { return v.isPresent() ? v.toText() : QStringLiteral("--"); }

// A value Money cannot read falls back to a default-made Money rather than failing, then gets the
// 元 suffix.
QString yuan(const JsonValue& v) { return Money::fromJson(v).value_or(Money()).toString() + QStringLiteral("元"); }

}  // namespace

QZMineViewController::QZMineViewController() {}

// Undoes the three observers added in viewDidLoad, whose lambdas capture this.
QZMineViewController::~QZMineViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

const std::vector<std::vector<QZMineViewController::Row>>& QZMineViewController::menu() {
  using M = QZMineViewController;
  // Three sections of 2, 2 and 1 rows; only the two rows of the first section carry a status
  // function, which also picks their cell design and hides their arrow.
  static const std::vector<std::vector<Row>> rows = {
      {{"个人信息", "wd_gr", &M::openPersonalInfo, &M::identityStatus},
       {"我的银行卡", "wd_card", &M::openBankCards, &M::cardStatus}},
      {{"我的账单", "wd_zd", &M::openBills}, {"我的申请", "wd_sq", &M::openApplications}},
      {{"帮助中心", "wd_bzzx", &M::openHelpCentre}},
  };
  return rows;
}

// Returns null for an index path outside menu(), so didSelectRow ignores it.
const QZMineViewController::Row* QZMineViewController::rowAt(IndexPath ip) {
  const auto& sections = menu();
  if (ip.section < 0 || ip.section >= int(sections.size())) return nullptr;
  const auto& rows = sections[size_t(ip.section)];
  if (ip.row < 0 || ip.row >= int(rows.size())) return nullptr;
  return &rows[size_t(ip.row)];
}

QString QZMineViewController::documentFolderPath() { return paths::documents(); }

void QZMineViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndRightbtnSelectimage_AndRightbtnimage(QStringLiteral("我的账户"), QStringLiteral("wd_sz"),
                                                 QStringLiteral("wd_sz"));
  buildHeader();
  buildMenu();
  buildIdentityCheck();
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, QString::fromLatin1(kNetworkStatusNotification), [this](const Notification& n) { test(n); });
  nc.addObserver(this, QString::fromLatin1(kKeyboardWillShow), [this](const Notification& n) { keyboardWillShow(n); });
  nc.addObserver(this, QString::fromLatin1(kKeyboardWillHide), [this](const Notification& n) { keyboardWillHide(n); });
  // Reachability is checked once at load; later changes arrive through test().
  panduan();
}

void QZMineViewController::buildHeader() {
  const double W = screen::width();
  auto* header = new View(QRectF(0, 64, W, kHeaderBottom - 64), view());
  header->setBackgroundColor(themeRed());
  auto* avatar = new ImageView(QRectF(20, 12, 66, 66), header);
  avatar->setCornerRadius(33);
  avatar->setBorder(rgb(255, 255, 255, 0.8), 2);
  avatar->setOnTap([this] { clickImageView(); });
  headView = avatar;
  // A stored avatar address shows at once, before any `Me` answer; without one the placeholder
  // picture shows.
  const QString stored = GloablConfig::shared()->getConfigDic().value(QStringLiteral("headimage")).toString();
  if (!stored.isEmpty())
    downloadImg_toImgView(stored, avatar);
  else
    avatar->setImageNamed(QStringLiteral("tx_wrz"));
  auto makeLabel = [header](const QRectF& r, double size, const QString& text, Qt::Alignment a = Qt::AlignLeft) {
    auto* l = new Label(r, header);
    l->setFont(fonts::system(size));
    l->setTextColor(Qt::white);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setText(text);
    return l;
  };
  namelabel = makeLabel(QRectF(100, 20, W - 120, 24), 17, QStringLiteral("--"));
  phonelabel = makeLabel(QRectF(100, 48, W - 120, 20), 14, QStringLiteral("--"));
  // A dark strip split in two halves: the credit limit on the left, this month's repayment on the
  // right.
  auto* strip = new View(QRectF(0, 90, W, 60), header);
  strip->setBackgroundColor(rgb(0, 0, 0, 0.12));
  auto* divider = new View(QRectF(W / 2, 12, 0.5, 36), strip);
  divider->setBackgroundColor(rgb(255, 255, 255, 0.5));
  auto caption = [strip](const QRectF& r, const QString& text) {
    auto* l = new Label(r, strip);
    l->setFont(fonts::system(12));
    l->setTextColor(rgb(255, 255, 255, 0.8));
    l->setAlignment(Qt::AlignCenter);
    l->setText(text);
  };
  caption(QRectF(0, 8, W / 2, 18), QStringLiteral("可用额度"));
  caption(QRectF(W / 2, 8, W / 2, 18), QStringLiteral("本月应还"));
  auto money = [strip](const QRectF& r) {
    auto* l = new Label(r, strip);
    l->setFont(fonts::system(18, true));
    l->setTextColor(Qt::white);
    l->setAlignment(Qt::AlignCenter);
    l->setText(QStringLiteral("0.00元"));
    return l;
  };
  // These show "0.00元" until a `Me` answer holds the member.
  edulabel = money(QRectF(0, 28, W / 2, 26));
  refundlabel = money(QRectF(W / 2, 28, W / 2, 26));
}

void QZMineViewController::buildMenu() {
  const double W = screen::width();
  // The table fills the rest of the view below the header.
  auto* t = new TableView(QRectF(0, kHeaderBottom, W, view()->height() - kHeaderBottom), view());
  tableView = t;
  t->setBackgroundColor(kMenuBackground);
  t->setSeparatorsShown(false);
  t->setTableFooterView(new View(QRectF(0, 0, W, 0), nullptr));
  t->setFloatingSectionHeaders(false);
  t->setNumberOfSections([] { return int(menu().size()); });
  t->setNumberOfRows([](int section) { return int(menu()[size_t(section)].size()); });
  t->setRowHeight(44);
  t->setSectionHeaderHeight(20);
  t->setViewForHeader([W](int) {
    // The band is capped at 320 wide: W 375 gives 320, W 300 gives 300.
    auto* band = new Label(QRectF(0, 0, 320 > W ? W : 320, 20), nullptr);
    band->setBackgroundColor(kMenuBackground);
    band->setText(QStringLiteral("    "));
    return band;
  });
  // Cell subviews are found again by tag: 1000 the picture, 1001 the title, 1002 the status label.
  auto design = [W](TableViewCell* c, bool withStatus) {
    c->setBackgroundColor(Qt::white);
    auto* pic = new ImageView(QRectF(15, 11, 22, 22), c);
    pic->setTag(1000);
    auto* title = new Label(QRectF(50, 0, 150, 44), c);
    title->setTag(1001);
    title->setFont(fonts::system(15));
    title->setBackgroundColor(Qt::transparent);
    if (withStatus) {
      auto* status = new Label(QRectF(W - 115, 0, 100, 44), c);
      status->setTag(1002);
      status->setFont(fonts::system(14));
      status->setTextColor(rgb(153, 153, 153));
      status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The bottom line sits in the last half point of the 44-point row.
    auto* line = new View(QRectF(0, 43.5, W, 0.5), c);
    line->setObjectName(QStringLiteral("bottomLine"));
    line->setBackgroundColor(kSeparator);
    auto* top = new View(QRectF(0, 0, W, 0.5), c);
    top->setObjectName(QStringLiteral("topLine"));
    top->setBackgroundColor(kSeparator);
  };
  // Two designs under two identifiers: a reused cell never brings a status
  // label into a row that has none.
  t->registerCell(QStringLiteral("DDMyAccountCell"), [design](TableViewCell* c) { design(c, true); });
  t->registerCell(QStringLiteral("DDMyAccountCellNoneLabel"), [design](TableViewCell* c) { design(c, false); });
  t->setCellForRow([this](TableView* table, IndexPath ip) {
    const Row& r = *rowAt(ip);
    TableViewCell* c = table->dequeueReusableCell(r.status ? QStringLiteral("DDMyAccountCell")
                                                           : QStringLiteral("DDMyAccountCellNoneLabel"));
    c->imageView(1000)->setImageNamed(QString::fromLatin1(r.picture));
    c->label(1001)->setText(QString::fromUtf8(r.text));
    c->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    // Rows with a status show its text in place of the disclosure arrow.
    c->setAccessory(r.status ? TableViewCell::Accessory::None : TableViewCell::Accessory::DisclosureIndicator);
    // The status function runs on this and reads mdic, so a reload after a `Me` answer refreshes
    // it.
    if (r.status) c->label(1002)->setText((this->*r.status)());
    // The last section stands alone: its row has a line on top as well.
    if (auto* top = c->findChild<View*>(QStringLiteral("topLine")))
      top->setVisible(ip.section == int(menu().size()) - 1);
    return c;
  });
  t->setOnDidSelect([this](IndexPath ip) { didSelectRow(ip); });
  t->reloadData();
}

void QZMineViewController::buildIdentityCheck() {
  const QRectF bounds(0, 0, view()->width(), view()->height());
  auto* overlay = new View(bounds, view());
  overlay->setBackgroundColor(rgb(0, 0, 0, 0.3));
  overlay->setUserInteractionEnabled(true);
  // The box is 170 high and pinned to the bottom of the overlay until the keyboard moves it.
  auto* box = new View(QRectF(0, bounds.height() - 170, bounds.width(), 170), overlay);
  box->setBackgroundColor(Qt::white);
  auto* caption = new Label(QRectF(20, 15, bounds.width() - 40, 20), box);
  caption->setFont(fonts::system(15, true));
  caption->setText(QStringLiteral("身份验证"));
  auto* hint = new Label(QRectF(20, 38, bounds.width() - 40, 18), box);
  hint->setFont(fonts::system(12));
  hint->setTextColor(rgb(153, 153, 153));
  hint->setText(QStringLiteral("请输入您的身份证号码以查看个人信息"));
  auto* field = new TextField(QRectF(20, 64, bounds.width() - 40, 40), box);
  field->setPlaceholderText(QStringLiteral("请输入身份证号码"));
  field->setKeyboardType(TextField::Keyboard::Ascii);
  // Return only calls bgBtnPressed; checking the number is left to the 确定 button.
  field->setOnReturn([this] { bgBtnPressed(); });
  cardIdtextField = field;
  // Two equal buttons with 20-point margins and a 10-point gap: W 375 gives half 162.5, the close
  // button at x 20 and the confirm button at x 192.5.
  const double half = (bounds.width() - 50) / 2;
  auto* close =
      CancelButton::make(QRectF(20, 116, half, 40), box, CancelButton::kTitlePoints, SubmitButton::kCornerRadius);
  close->setOnTap([this](Button*) { back(); });
  auto* sure = SubmitButton::make(QRectF(30 + half, 116, half, 40), box, QStringLiteral("确定"), 15);
  sure->setOnTap([this](Button*) { veritySrue(); });
  Mverityview = box;
  VerityView = overlay;
  // Stays hidden until showIdentityCheck.
  overlay->hide();
}

void QZMineViewController::panduan() {
  // Only shows the strip; removing it is left to test().
  if (Reachability::statusOfHost(Settings::instance().actionHost()) == Reachability::NotReachable) showNoNetwork(true);
}

void QZMineViewController::test(const Notification& n) {
  // The network-status notification carries the status under "1".
  const QString status = n.userInfo.value(QStringLiteral("1")).toString();
  // "1" shows the strip, "2" or "3" removes it, and any other value leaves it as it is.
  if (status == QLatin1String("1"))
    showNoNetwork(true);
  else if (status == QLatin1String("2") || status == QLatin1String("3"))
    showNoNetwork(false);
}

void QZMineViewController::showNoNetwork(bool on) {
  if (on)
    NoneNetView = NoNetworkStrip::show(view());
  else
    NoNetworkStrip::remove(view());
}

void QZMineViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (!GloablConfig::shared()->isLogin) {
    // Asked once the appearance has settled: a tab bar that is made the root
    // while this tab is selected and then switched to its first tab in the
    // same turn (logout, the way back from the entry) does not ask.
    Scheduler::instance().after(0, this, [this] {
      // Both conditions are read again when the call runs, since the screen or the login may have
      // changed meanwhile.
      if (isOnDisplay() && !GloablConfig::shared()->isLogin) login::showLoginEntry(0.1);
    });
    // No `Me` request goes out while logged out.
    return;
  }
  // Asked on every appearance, so the header and statuses are fresh after coming back from a
  // pushed screen.
  request_Me();
}

// ---------------------------------------------------------------- Me

void QZMineViewController::request_Me() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("Me"), &QZMineViewController::request_Me_Completed,
                            &QZMineViewController::request_Me_Error);
  r->startAsynchronous();
}

void QZMineViewController::fillNameAndPhone(const JsonValue& answer) {
  if (namelabel) namelabel->setText(textOrDashes(answer["mask_realname"]));
  if (phonelabel) phonelabel->setText(textOrDashes(answer["mask_mobile"]));
  // A missing authidentity keeps the previous isApprove, so a cached answer without it changes
  // nothing.
  if (answer["authidentity"].isPresent()) isApprove = answer["authidentity"].toBool();
}

void QZMineViewController::request_Me_Completed(MyRequest* request) {
  auto env = successfulAnswer(request, ErrorPanel::Keep);
  if (!env) return;
  const JsonValue& a = env->body;
  // Only an answer that passed the check is cached, as the raw response bytes.
  DiskCache::instance().setData(QStringLiteral("mine"), request->responseData());
  // Kept for the status functions and openBankCards.
  mdic = a;
  const JsonValue& head = a["headimage"];
  // A non-empty address is shown and also saved in the config, so the next buildHeader shows it at
  // once.
  if (head.isPresent() && !head.toText().isEmpty()) {
    downloadImg_toImgView(head.toText(), headView);
    QVariantMap dic = GloablConfig::shared()->getConfigDic();
    dic.insert(QStringLiteral("headimage"), head.toText());
    GloablConfig::shared()->saveConfigDic(dic);
  }
  fillNameAndPhone(a);
  if (a["credit_limit"].isPresent() && edulabel) edulabel->setText(yuan(a["credit_limit"]));
  if (a["month_repay"].isPresent() && refundlabel) refundlabel->setText(yuan(a["month_repay"]));
  // The raw credit-limit value is kept in the shared config as well.
  if (a["credit_limit"].isPresent()) GloablConfig::shared()->zaqch_limit = a["credit_limit"];
  // The reload lets the status labels read the new mdic.
  if (tableView) tableView->reloadData();
}

void QZMineViewController::request_Me_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  const QByteArray cached = DiskCache::instance().data(QStringLiteral("mine"));
  // With no cache or unreadable cached bytes the screen keeps what it shows; the money labels and
  // mdic are never filled from the cache.
  if (cached.isEmpty()) return;
  const auto answer = JsonValue::parse(cached);
  if (!answer) return;
  fillNameAndPhone(*answer);
  if (tableView) tableView->reloadData();
}

// ---------------------------------------------------------------- menu

void QZMineViewController::push(BaseViewController* vc) {
  if (!vc) return;  // a route nobody filled: reported, nothing opens
  vc->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController())
    nav->pushViewController(vc, true);
  else
    vc->deleteLater();
}

void QZMineViewController::rightBtnPressed(Button*) { push(new QZSetViewController); }

void QZMineViewController::didSelectRow(IndexPath ip) {
  if (tableView) {
    // The table is reloaded right away, so the selection highlight does not linger.
    tableView->deselectRow(ip);
    tableView->reloadData();
  }
  // The action runs through the row's member-function pointer on this.
  if (const Row* r = rowAt(ip)) (this->*r->action)();
}

QString QZMineViewController::identityStatus() const {
  return mdic["authidentity"].toBool() ? QStringLiteral("已认证") : QStringLiteral("未认证");
}

QString QZMineViewController::cardStatus() const {
  return mdic["card_bind"].toBool() ? QStringLiteral("已绑定") : QStringLiteral("未绑定");
}

void QZMineViewController::openPersonalInfo() {
  // Order: network first; a user whose identity is not confirmed goes straight to the details
  // screen; a confirmed one must pass the identity-number box first.
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  if (!isApprove) {
    auto* vc = new QZPersonaldetailsViewController;
    vc->isApprove = false;
    push(vc);
    return;
  }
  showIdentityCheck();
}

void QZMineViewController::openBankCards() {
  const JsonValue& bind = mdic["card_bind"];
  // The route gets true only when card_bind is present and reads as true.
  push(routes::make(routes::BankCards{bind.isPresent() && bind.toBool()}));
}

void QZMineViewController::openBills() { push(routes::make(routes::BillsList{})); }

void QZMineViewController::openApplications() { push(routes::make(routes::MyApplications{})); }

void QZMineViewController::openHelpCentre() {
  auto* vc = new QZWebViewController;
  vc->taitle = QStringLiteral("帮助中心");
  vc->UUrl = QString::fromLatin1(StaticResourceKey::HelpCentre);
  push(vc);
}

// ---------------------------------------------------------------- identity check

bool QZMineViewController::isIdentityCheckShown() const { return VerityView && VerityView->isVisible(); }

void QZMineViewController::showIdentityCheck() {
  if (!VerityView) return;
  // The frame is reset to the view's size each time, and raise() puts the overlay above the table.
  VerityView->setFrame(QRectF(0, 0, view()->width(), view()->height()));
  VerityView->show();
  VerityView->raise();
}

void QZMineViewController::hideIdentityCheck() {
  if (VerityView) VerityView->hide();
}

void QZMineViewController::veritySrue() {
  bgBtnPressed();
  if (!panduan1()) {
    toast(QStringLiteral("请连接网络"));
    return;
  }
  const QString id = cardIdtextField ? cardIdtextField->text() : QString();
  if (id.isEmpty()) {
    toast(QStringLiteral("请输入身份证号码"));
    return;
  }
  GloablConfig* config = GloablConfig::shared();
  // A number is accepted if it fits either the 18- or the 15-character form.
  if (!config->fitToChineseIDWith18String(id) && !config->fitToChineseIDWith15String(id)) {
    toast(QStringLiteral("请输入正确的身份证号码"));
    return;
  }
  request_MeInfo();
}

void QZMineViewController::request_MeInfo() {
  SSWaitView::addWaitViewTo(view());
  MyRequest* r = newRequest(QStringLiteral("MeInfo"), &QZMineViewController::request_MeInfo_Completed,
                            &QZMineViewController::request_MeInfo_Error);
  // The mobile number sent is the stored "username".
  r->addPostValue_forKey(GloablConfig::shared()->getConfigDic().value(QStringLiteral("username")).toString(),
                         QStringLiteral("mobile"));
  r->addPostValue_forKey(cardIdtextField ? cardIdtextField->text() : QString(), QStringLiteral("idcard_no"));
  r->startAsynchronous();
}

void QZMineViewController::request_MeInfo_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(view());
  auto env = Envelope::read(request);
  if (!env) return;
  // Once an envelope is read, the field is cleared and the box closed whether or not the answer is
  // ok; an unreadable envelope leaves both as they are.
  if (cardIdtextField) cardIdtextField->setText(QString());
  hideIdentityCheck();
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  auto* vc = new QZPersonaldetailsViewController;
  // The answer body goes to the details screen serialized, marked as confirmed.
  vc->setDic(env->body.serialize());
  vc->isApprove = true;
  push(vc);
}

void QZMineViewController::request_MeInfo_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // A failed request closes the box but keeps the typed number.
  hideIdentityCheck();
}

void QZMineViewController::back() {
  bgBtnPressed();
  if (cardIdtextField) cardIdtextField->setText(QString());
  hideIdentityCheck();
}

void QZMineViewController::keyboardWillShow(const Notification& n) {
  if (!VerityView || !Mverityview) return;
  const double keyboard = std::trunc(n.userInfo.value(QStringLiteral("height")).toDouble());
  const QRectF f = Mverityview->frame();
  // The box's bottom moves up by the keyboard height less 49: overlay 667, box 170 and keyboard
  // 258 give y 667 - 170 - 258 + 49 = 288.
  Mverityview->setFrame(QRectF(f.x(), VerityView->height() - f.height() - keyboard + 49, f.width(), f.height()));
}

void QZMineViewController::keyboardWillHide(const Notification&) {
  if (!VerityView || !Mverityview) return;
  const QRectF f = Mverityview->frame();
  // Puts the box back against the bottom of the overlay.
  Mverityview->setFrame(QRectF(f.x(), VerityView->height() - f.height(), f.width(), f.height()));
}

// ---------------------------------------------------------------- avatar

void QZMineViewController::clickImageView() { upLoadImg(); }

void QZMineViewController::upLoadImg() {
  const bool camera = ImageSource::isSourceTypeAvailable(ImageSource::Camera);
  // Without a camera the sheet offers only the album, which shifts the meaning of index 0.
  const QStringList buttons = camera ? QStringList{QStringLiteral("拍照"), QStringLiteral("从相册选择")}
                                     : QStringList{QStringLiteral("从相册选择")};
  // The guarded pointer makes a choice that comes after this screen is gone do nothing.
  QPointer<QZMineViewController> self(this);
  auto* sheet = ActionSheet::show(QString(), buttons, QStringLiteral("取消"), [self](int index) {
    if (self) self->actionSheet_clickedButtonAtIndex(index);
  });
  sheet->setTag(255);
  sourceSheet = sheet;
}

void QZMineViewController::actionSheet_clickedButtonAtIndex(int index) {
  const bool camera = ImageSource::isSourceTypeAvailable(ImageSource::Camera);
  ImageSource::SourceType type;
  // With a camera, 0 is the camera and 1 the photo library; without one, 0 is the saved-photos
  // album; any other index, as from the cancel button, returns.
  if (camera && index == 0)
    type = ImageSource::Camera;
  else if (camera && index == 1)
    type = ImageSource::PhotoLibrary;
  else if (!camera && index == 0)
    type = ImageSource::SavedPhotosAlbum;
  else
    return;
  QPointer<QZMineViewController> self(this);
  ImageSource::instance().present(type, true, [self](const QImage& edited) {
    if (self) self->imagePickerController_didFinishPicking(edited);
  });
}

bool QZMineViewController::saveImage_WithName(const QImage& image, const QString& name) {
  // JPEG at quality 0.8; an empty encoding counts as failure and nothing is written.
  const QByteArray jpeg = ImageSource::jpegData(image, 0.8);
  if (jpeg.isEmpty()) return false;
  return paths::writeOwnerOnlyFile(documentFolderPath() + QLatin1Char('/') + name, jpeg);
}

void QZMineViewController::imagePickerController_didFinishPicking(const QImage& edited) {
  QImage picture = edited;
  // Only a side over kAvatarMaxPixels triggers scaling, keeping the aspect ratio: a 4:3 picture
  // ends with its width at the limit and its height three quarters of it.
  if (picture.width() > kAvatarMaxPixels || picture.height() > kAvatarMaxPixels)
    picture = picture.scaled(kAvatarMaxPixels, kAvatarMaxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!saveImage_WithName(picture, QString::fromLatin1(kAvatarFile))) {
    // Nothing is sent and the old avatar stays.
    toast(QStringLiteral("头像保存失败，请重试"));
    return;
  }
  // The upload reads the file just saved, so it must follow the save.
  request_headimage();
  if (headView) {
    // A picture still loading from an address must not replace the chosen one.
    ImageLoader::instance().cancel(headView);
    headView->setImage(QPixmap::fromImage(picture));
  }
}

void QZMineViewController::request_headimage() {
  QFile file(documentFolderPath() + QLatin1Char('/') + QString::fromLatin1(kAvatarFile));
  // An unreadable file sends nothing and shows no wait view.
  if (!file.open(QIODevice::ReadOnly)) return;
  // The same contentView-or-view choice is made in both callbacks, so the wait view is removed
  // from where it was added.
  SSWaitView::addWaitViewTo(contentView ? contentView.data() : view());
  MyRequest* r = makeRequest(
      MyRequest::uploadUrl(), [this](MyRequest* req) { request_headimage_Completed(req); },
      [this](MyRequest* req) { request_headimage_Error(req); });
  // The picture goes in the "ID_A" form field as image/jpeg.
  r->setFile(QStringLiteral("ID_A"), file.readAll(), QString::fromLatin1(kAvatarFile), QStringLiteral("image/jpeg"));
  r->startUpload();
}

void QZMineViewController::request_headimage_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(contentView ? contentView.data() : view());
  auto env = Envelope::read(request);
  if (!env) return;
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  // Success only shows a toast; the avatar address in the config is left to the next `Me` answer.
  toast(QStringLiteral("头像上传成功！"));
}

void QZMineViewController::request_headimage_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(contentView ? contentView.data() : view());
}
