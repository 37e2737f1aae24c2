/*
 * Builds the e-loan page: a bar with a back button and a booking button, and a scroll view holding
 * one picture view that starts zero-high. A static-resource request yields the picture's address.
 * Its bytes are fetched in the background, then cached, used to size the view and shown. When the
 * request fails, the last cached bytes are shown instead. A network-status observer shows or
 * removes the no-network strip.
 */
#include "loans/products/QZDiscoveryViewController.h"

#include "core/AppDelegate.h"
#include "core/NoNetworkStrip.h"
#include "core/SSWaitView.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/network/ByteFetch.h"
#include "platform/network/Reachability.h"
#include "platform/views/ScrollView.h"

using namespace lumo;

namespace {
// The success path writes the picture under this key, and the error path reads it back.
const QString kImageCacheKey = QStringLiteral("image");

// Empty or undecodable bytes give a null pixmap, and every caller stops on isNull.
QPixmap pictureFrom(const QByteArray& bytes) {
  QPixmap p;
  if (bytes.isEmpty() || !p.loadFromData(bytes)) return {};
  return p;
}
}  // namespace

QZDiscoveryViewController::QZDiscoveryViewController(QObject* parent) : BaseViewController(parent) {}

// The observer's lambda captures this, so it must go before the page does.
QZDiscoveryViewController::~QZDiscoveryViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void QZDiscoveryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(Qt::white);
  // 1.
  titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
      QStringLiteral("Vurav"), QStringLiteral("Back---Icon"), QString(), QStringLiteral("Back---Icon"), QString());
  // 2.
  auto* scroll = new ScrollView(QRectF(0, 64, screen::width(), screen::height() - 64), view());
  scrollview = scroll;
  // The view stays zero-high until sizeFor knows the picture's proportions.
  imageView = new ImageView(QRectF(0, 0, screen::width(), 0), scroll->contentView());
  // 3.
  request_StaticResource();
  // 4.
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kNetworkStatusNotification),
                                                  [this](const Notification& n) { test(n.userInfo); });
  // 5.
  panduan();
}

void QZDiscoveryViewController::titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
    const QString& title, const QString& leftSelected, const QString&, const QString& leftNormal, const QString&) {
  // Without a bar, neither button is made, and leftButton and rightButton stay null.
  if (!navigationView) return;
  titilelabel(title);
  auto* left = new Button(QRectF(5, 25, 34, 34), navigationView);
  left->setImageInsets(QMargins(5, 5, 5, 5));
  left->setImage(images::named(leftNormal), Button::Normal);
  left->setImage(images::named(leftSelected), Button::Highlighted);
  left->setOnTap([this](Button* b) { leftBtnPressed(b); });
  leftButton = left;
  // The right button sits 60 points from the right edge and carries a text title instead of an
  // image.
  auto* right = new Button(QRectF(screen::width() - 60, 25, 51, 34), navigationView);
  right->setBackgroundColor(Qt::transparent);
  right->setTitle(QStringLiteral("去预约"));
  right->setTitleColor(Qt::white);
  right->setTitleFont(fonts::named(QStringLiteral("Arial"), 15));
  right->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->setOnTap([this](Button* b) { rightBtnPressed(b); });
  rightButton = right;
}

void QZDiscoveryViewController::leftBtnPressed(Button*) {
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZDiscoveryViewController::rightBtnPressed(Button*) {
  auto* booking = new QZZaqorderViewController;
  // The booking page opens with isPOS set.
  booking->isPOS = true;
  booking->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController())
    nav->pushViewController(booking, true);
  else
    booking->deleteLater();
}

void QZDiscoveryViewController::panduan() {
  // Only NotReachable adds the strip; every other status leaves the page as it is.
  if (Reachability::statusOfHost(Settings::instance().actionHost()) == Reachability::NotReachable) makeNoneView();
}

void QZDiscoveryViewController::makeNoneView() { NoneNetView = NoNetworkStrip::show(view()); }

void QZDiscoveryViewController::test(const QVariantMap& userInfo) {
  // A "1" under key "1" shows the strip; any other value removes it and clears NoneNetView.
  if (userInfo.value(QStringLiteral("1")).toString() == QLatin1String("1")) {
    makeNoneView();
  } else {
    NoNetworkStrip::remove(view());
    NoneNetView = nullptr;
  }
}

// ---------------------------------------------------------------- the picture

void QZDiscoveryViewController::request_StaticResource() {
  SSWaitView::addWaitViewTo(scrollview);
  auto* r = newRequest(QStringLiteral("StaticResource"), &QZDiscoveryViewController::request_StaticResource_Completed,
                       &QZDiscoveryViewController::request_StaticResource_Error);
  r->setIsStatic(true);
  r->addPostValue_forKey(QStringLiteral("ZP_POS_IMAGE_INDEX"), QStringLiteral("resource_type"));
  r->startAsynchronous();
}

void QZDiscoveryViewController::request_StaticResource_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(scrollview);
  auto env = successfulAnswer(request);
  if (!env) return;
  // 1.
  const JsonValue& first = env->body["resources"].at(0);
  if (!first.isPresent()) return;
  resourceUrl = first["resource_url"].toText();
  // 2.-6. once the bytes are here.
  const QString address = resourceUrl;
  fetchBytes(this, QUrl(address), [this, address](const QByteArray& bytes) { pictureFetched(address, bytes); });
}

void QZDiscoveryViewController::pictureFetched(const QString& address, const QByteArray& bytes) {
  // 3. Bytes that are not a picture end it here, and are not cached.
  const QPixmap picture = pictureFrom(bytes);
  if (picture.isNull()) return;
  // 2.
  DiskCache::instance().setData(kImageCacheKey, bytes);
  img = picture;
  // 4., 5.
  sizeFor(picture);
  // 6.
  if (imageView) downloadImg_toImgView(address, imageView);
}

void QZDiscoveryViewController::sizeFor(const QPixmap& picture) {
  // The zero-width check keeps the division below from dividing by zero.
  if (!imageView || !scrollview || picture.width() <= 0) return;
  const double w = screen::width();
  // Height keeps the picture's aspect at screen width. For example, width 375 and a 750x1500
  // picture give h = 750. With screen height 667, the space is 603, so the content grows to 750
  // and scrolls.
  const double h = w * picture.height() / picture.width();
  imageView->setFrame(QRectF(0, 0, w, h));
  if (h > screen::height() - 64) scrollview->setContentSize(QSizeF(w, h));
}

void QZDiscoveryViewController::request_StaticResource_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(scrollview);
  // Only bytes stored by an earlier successful fetch can show here. With none, the page stays
  // empty.
  const QPixmap cached = pictureFrom(DiskCache::instance().data(kImageCacheKey));
  if (cached.isNull()) return;
  img = cached;
  sizeFor(cached);
  // The cached picture keeps the place of a fresh one, under the bar: the
  // title, the way back and "去预约" stay in reach without the network.
  if (imageView) imageView->setImage(cached);
}
