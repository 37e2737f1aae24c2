/*
 * Runs the six-digit trade-password entry. Keystrokes go to an invisible field whose filter admits
 * only digits up to six characters, and each edit redraws the dots. At six characters the first
 * instance pushes a confirming instance carrying the entry and `fromWhere`. The confirming
 * instance compares the two entries and sends `BuyPasswordSet`. On completion it marks the config
 * store `buyable`, posts the trade-password notification and pops to the opener that
 * `openerClassFor` names.
 */
#include "account/passwords/QZPasswordViewController.h"

#include "components/TradePasswordSheet.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "core/Notifications.h"
#include "core/SSWaitView.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TextField.h"

using namespace lumo;

namespace {
constexpr double kCell = 40;         // one cell of the entry box, in points
constexpr double kDot = 12;          // the dot's diameter
constexpr double kBoxTop = 64 + 70;  // the entry box's top
}  // namespace

QZPasswordViewController::QZPasswordViewController(QObject* parent) : BaseViewController(parent) {}

// The match is exact, so values such as "00" or "" give an empty class and no pop.
QString QZPasswordViewController::openerClassFor(const QString& from) {
  if (from == QLatin1String("0")) return QStringLiteral("QZZaqorderViewController");
  if (from == QLatin1String("1")) return QStringLiteral("QZOnlinebackViewController");
  if (from == QLatin1String("2")) return QStringLiteral("QZRecordbankViewController");
  if (from == QLatin1String("3")) return QStringLiteral("QZSafesetViewController");
  return QString();
}

void QZPasswordViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  // The title and the tip both depend on `isRepetition`, so it must be set before the view loads.
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(
      isRepetition ? QStringLiteral("重复交易密码") : QStringLiteral("设置交易密码"), QStringLiteral("Back---Icon"),
      QStringLiteral("Back---Icon"));

  const double w = screen::width();
  auto* tip = new Label(QRectF(0, 64 + 30, w, 24), view());
  tip->setAlignment(Qt::AlignCenter);
  tip->setFont(fonts::system(15));
  tip->setTextColor(rgb(102, 102, 102));
  tip->setText(isRepetition ? QStringLiteral("请再次输入交易密码，以确认") : QStringLiteral("请设置6位数字交易密码"));
  tipLabel = tip;

  // The field that receives the typing: it draws nothing and keeps the keyboard.
  auto* field = new TextField(view());
  field->setInvisibleInput(true);
  field->setKeyboardType(TextField::Keyboard::Number);
  field->setShouldChange([this, field](int start, int length, const QString& replacement) {
    return textField_shouldChangeCharactersInRange_replacementString(field, start, length, replacement);
  });
  field->setOnEditingChanged([this] { textFieldDidChange(); });
  passwordFeild = field;

  // The entry box: six cells, a dot per typed character.
  auto* box = new View(QRectF((w - kLength * kCell) / 2, kBoxTop, kLength * kCell, kCell), view());
  box->setBackgroundColor(Qt::white);
  box->setBorder(rgb(200, 200, 200), 1);
  // Five inner lines separate the six cells, at x = 40, 80, 120, 160 and 200.
  for (int i = 1; i < kLength; ++i) {
    auto* line = new View(QRectF(i * kCell, 0, 1, kCell), box);
    line->setBackgroundColor(rgb(220, 220, 220));
  }
  const QPixmap dot = TradePasswordSheet::dotPicture();
  // These are the addresses of the six members, so the loop below fills them in display order.
  QList<QPointer<ImageView>*> cells = {&image1, &iamge2, &image3, &iamge4, &iamge5, &iamge6};
  for (int i = 0; i < kLength; ++i) {
    // Each dot is centred in its cell at x = i·40 + 14, y = 14; for example, the third dot (i = 2)
    // sits at x = 94.
    auto* iv = new ImageView(QRectF(i * kCell + (kCell - kDot) / 2, (kCell - kDot) / 2, kDot, kDot), box);
    iv->setImage(dot);
    iv->hide();
    *cells[i] = iv;
  }
  entryBox = box;

  // This is a blank button over the entry box; tapping the box brings the keyboard back to the
  // hidden field.
  auto* jp = new Button(box->frame(), view());
  jp->setOnTap([this](Button*) { textJP(); });
  textJPButton = jp;

  auto* note = new Label(QRectF(0, kBoxTop + kCell + 16, w, 20), view());
  note->setAlignment(Qt::AlignCenter);
  note->setFont(fonts::system(12));
  note->setTextColor(rgb(153, 153, 153));
  note->setText(QStringLiteral("交易密码用于预约、还款等交易的确认"));
}

void QZPasswordViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  if (!passwordFeild) return;
  // The text is cleared on every appearance, including a return from the confirming instance.
  // Setting the text does not raise the edit callback, so the dots are reset here directly.
  passwordFeild->setText(QString());
  showDots(0);
  passwordFeild->becomeFirstResponder();
}

QList<ImageView*> QZPasswordViewController::dots() const {
  return {image1.data(), iamge2.data(), image3.data(), iamge4.data(), iamge5.data(), iamge6.data()};
}

int QZPasswordViewController::shownDotCount() const {
  int n = 0;
  for (ImageView* d : dots())
    if (d && !d->isHidden()) ++n;
  return n;
}

void QZPasswordViewController::showDots(int n) {
  // A count above six hides every dot; n = 7 therefore shows none.
  if (n > kLength) n = 0;
  const auto list = dots();
  // Dot i is shown exactly when i < n; for example, n = 3 shows the first three dots.
  for (int i = 0; i < list.size(); ++i)
    if (list[i]) list[i]->setHidden(i >= n);
}

bool QZPasswordViewController::textField_shouldChangeCharactersInRange_replacementString(TextField* field, int start,
                                                                                         int length,
                                                                                         const QString& replacement) {
  // Six digits: no number pad holds the desktop's keyboard to them.
  return TextField::onlyDigits(replacement) &&
         TextField::changeFitsLimit(field->text(), start, length, replacement, kLength);
}

void QZPasswordViewController::textFieldDidChange() {
  if (!passwordFeild) return;
  const QString text = passwordFeild->text();
  showDots(int(text.size()));
  // Below six characters only the dots change.
  if (text.size() != kLength) return;
  if (!isRepetition) {
    passwordFeild->resignFirstResponder();
    // The confirming instance inherits `fromWhere` so its pop finds the right opener, and it holds
    // the first entry in `password`. With no navigation controller it is deleted.
    auto* next = new QZPasswordViewController;
    next->isRepetition = true;
    next->fromWhere = fromWhere;
    next->password = text;
    if (auto* nav = navigationController())
      nav->pushViewController(next, true);
    else
      delete next;
    return;
  }
  if (text == password) {
    passwordFeild->resignFirstResponder();
    request_BuyPasswordSet();
    return;
  }
  // On a mismatch the six typed digits and their dots stay as they are; the customer must delete
  // them to type again.
  toast(QStringLiteral("两次输入不一致，请重新输入"));
}

void QZPasswordViewController::textJP() {
  if (passwordFeild) passwordFeild->becomeFirstResponder();
}

void QZPasswordViewController::request_BuyPasswordSet() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("BuyPasswordSet"), &QZPasswordViewController::request_BuyPasswordSet_Completed,
                       &QZPasswordViewController::request_BuyPasswordSet_Error);
  r->addPostValue_forKey(GloablConfig::shared()->getConfigDic().value(QStringLiteral("username")).toString(),
                         QStringLiteral("mobile"));
  // This is the confirming instance's field, equal to `password` at this point, sent MD5-hashed.
  r->addPostValue_forKey(GloablConfig::md5(passwordFeild ? passwordFeild->text() : QString()),
                         QStringLiteral("newpassword"));
  r->startAsynchronous();
}

void QZPasswordViewController::request_BuyPasswordSet_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  // The config map is copied, `buyable` is set to "1" in the copy, and the copy is saved back.
  QVariantMap dic = GloablConfig::shared()->getConfigDic();
  dic.insert(QStringLiteral("buyable"), QStringLiteral("1"));
  GloablConfig::shared()->saveConfigDic(dic);
  HintView::show(QStringLiteral("交易设置密码成功"), QString(), {});
  // Posted before leaving: the opener's sheet is back before it shows again.
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kTradePasswordSetNotification), this);
  popToOpener();
}

void QZPasswordViewController::request_BuyPasswordSet_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry panel re-runs the same request.
  showRequestErrIn_retry(view(), [this] { request_BuyPasswordSet(); });
}

void QZPasswordViewController::popToOpener() {
  const QString cls = openerClassFor(fromWhere);
  auto* nav = navigationController();
  // With an unknown `fromWhere` or no navigation controller, the screen stays where it is.
  if (cls.isEmpty() || !nav) return;
  // The stack pops to the first controller whose class name matches `cls`.
  nav->popToFirst([cls](ViewController* vc) { return screens::isOfClass(vc, cls); }, true);
}
