/*
 * Builds the home page inside an outer scroll view, as a table whose header holds the banner
 * carousel, six product buttons, three content pictures and a motto. viewDidLoad creates the
 * views, watches the network notification and starts the `Launcher` load. A good answer fills the
 * pictures, caches the answer and the picture bytes, rebuilds the banners and starts the carousel
 * timer; a failed load rebuilds the page from that cache. Each appearance sends a silent
 * `Launcher` for the unread counters and resumes the timer, and each disappearance pauses it and
 * rewinds the carousel. Every action opens its screen through push().
 */
#include "loans/home/QZHomepageViewController.h"

#include <QImage>

#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/LoginGate.h"
#include "core/NoNetworkStrip.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"
#include "core/ScreenRoutes.h"
#include "core/StaticResources.h"
#include "loans/booking/QZZaqorderViewController.h"
#include "loans/messages/QZMessageViewController.h"
#include "loans/products/QZDiscoveryViewController.h"
#include "loans/products/QZHcargoViewController.h"
#include "loans/products/QZPosfenqiViewController.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RepeatingTimer.h"
#include "platform/foundation/Settings.h"
#include "platform/network/ByteFetch.h"
#include "platform/network/Reachability.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
constexpr double kCarouselHeight = 150;
constexpr double kProductsTop = kCarouselHeight;
constexpr double kProductHeight = 80;
// The pictures start below the carousel and the two rows of buttons, plus a 4-point gap: 150 + 2 *
// 80 + 4 = 314.
constexpr double kPicturesTop = kProductsTop + 2 * kProductHeight + 4;

// Only text that parses as a valid URL with an http or https scheme counts, so tapfree opens
// nothing for any other link.
bool isWebAddress(const QString& link) {
  const QUrl u(link);
  return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}
}  // namespace

QZHomepageViewController::QZHomepageViewController(QObject* parent) : BaseViewController(parent) {}

// The left picture's height (half the width less a 2-point gap, at a 302:206 ratio) plus a fixed
// 434; e.g. width 320 gives 159 * 302 / 206 ≈ 233.1, so about 667.1.
double QZHomepageViewController::bigViewHeight() { return (screen::width() - 2) * 0.5 * 302 / 206 + 434; }

// ---------------------------------------------------------------- set-up

Button* QZHomepageViewController::productButton(const QRectF& frame, const QString& title, const QString& icon) {
  // The button is added to bigView, so bigView must already be set, as viewDidLoad does before its
  // button loop; the title also becomes the object name.
  auto* b = new Button(frame, bigView);
  b->setBackgroundColor(Qt::white);
  b->setObjectName(title);
  auto* iv = new ImageView(QRectF((frame.width() - 40) / 2, 10, 40, 40), b);
  iv->setImageNamed(icon);
  // The icon and the title let touches through, so a tap anywhere on the button reaches the
  // button's own handler.
  iv->setUserInteractionEnabled(false);
  auto* l = new Label(QRectF(0, 54, frame.width(), 18), b);
  l->setText(title);
  l->setFont(fonts::system(13));
  l->setTextColor(rgb(51, 51, 51));
  l->setAlignment(Qt::AlignCenter);
  l->setUserInteractionEnabled(false);
  return b;
}

void QZHomepageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double w = screen::width();
  view()->setBackgroundColor(rgb(242, 242, 242));

  // The outer scroll view under everything.
  auto* outer = new ScrollView(QRectF(0, 0, w, view()->height()), view());
  outer->setBackgroundColor(rgb(242, 242, 242));
  // Put beneath every other subview of view(), so the rest of the screen is drawn above the
  // scrolling page.
  view()->insertSubviewLowest(outer);
  scrollview = outer;

  // 1. The page: a table whose header is the page content.
  auto* page = new View(QRectF(0, 0, w, bigViewHeight()), nullptr);
  page->setBackgroundColor(rgb(242, 242, 242));
  bigView = page;
  auto* table = new TableView(QRectF(0, 64, w, bigViewHeight()), outer->contentView());
  // With width 320 and height 568: 667.1 - 568 + 64 + 49 ≈ 212.1.
  table->setSectionHeaderHeight(bigViewHeight() - screen::height() + 64 + 49);
  table->setTableHeaderView(page);
  table->setTableFooterView(new View(QRectF(0, 0, w, 0), nullptr));
  tableView = table;

  // Taps on the right button arrive in rightBtnPressed.
  titile_AndRightbtnSelectimage_AndRightbtnimage(QStringLiteral("Lumo"), QStringLiteral("iconfont-youjian"),
                                                 QStringLiteral("iconfont-youjian"));

  auto* carousel = new ScrollView(QRectF(0, 0, w, kCarouselHeight), page);
  carousel->setBackgroundColor(rgb(230, 230, 230));
  carousel->setPagingEnabled(true);
  carousel->setBounces(false);
  // The carousel starts empty; buildBanners fills it once a page answer or the cache is read.
  mscrollview = carousel;

  const double bw = w / 3;
  struct Product {
    const char* title;
    const char* icon;
    void (QZHomepageViewController::*action)();
    QPointer<Button>* keep;
  } products[] = {
      {"Zaq金贷", "home_cash", &QZHomepageViewController::btn1, &onebtn},
      {"Vurav", "home_eloan", &QZHomepageViewController::btn2, &twobtn},
      {"我的账单", "home_bill", &QZHomepageViewController::btn3, &threebtn},
      {"使用说明", "home_help", &QZHomepageViewController::btn4, &fourbtn},
      {"分期试算", "home_calc", &QZHomepageViewController::btn5, &fivebtn},
      {"Zaq驾贷", "home_car", &QZHomepageViewController::btn6, &sixbtn},
  };
  // Button i goes to column i % 3 and row i / 3; e.g. i = 4 gives the frame (bw, 150 + 80, bw,
  // 80).
  for (int i = 0; i < 6; ++i) {
    const QRectF f((i % 3) * bw, kProductsTop + (i / 3) * kProductHeight, bw, kProductHeight);
    Button* b = productButton(f, QString::fromUtf8(products[i].title), QString::fromLatin1(products[i].icon));
    const auto action = products[i].action;
    // The member pointer is captured by value, so each button calls its own btnN.
    b->setOnTap([this, action](Button*) { (this->*action)(); });
    *products[i].keep = b;
  }
  // The highlight of the first four: white 0.8 at alpha 0.3.
  for (Button* b : {onebtn.data(), twobtn.data(), threebtn.data(), fourbtn.data()})
    b->setBackgroundImage(imageWithColor(rgb(204, 204, 204, 0.3)), Button::Highlighted);

  // Two columns with a 2-point gap between them; the left picture keeps the 302:206 ratio.
  const double half = (w - 2) / 2;
  const double bigH = half * 302 / 206;
  imageView1 = new ImageView(QRectF(0, kPicturesTop, half, bigH), page);
  imageView2 = new ImageView(QRectF(half + 2, kPicturesTop, half, (bigH - 2) / 2), page);
  // The right column holds two pictures of (bigH - 2) / 2 each, and the lower one starts (bigH +
  // 2) / 2 down; with bigH 233.1 each is about 115.6 high, and the lower starts 117.6 down.
  imageView3 = new ImageView(QRectF(half + 2, kPicturesTop + (bigH + 2) / 2, half, (bigH - 2) / 2), page);
  for (ImageView* iv : {imageView1.data(), imageView2.data(), imageView3.data()}) iv->setBackgroundColor(Qt::white);
  // Only the large left picture reacts to taps.
  imageView1->setOnTap([this] { tap(); });
  auto* motto = new Label(QRectF(0, kPicturesTop + bigH + 20, w, 20), page);
  motto->setText(QStringLiteral("— 正规持牌 · 安全透明 · 极速审批 —"));
  motto->setFont(fonts::system(12));
  motto->setTextColor(rgb(170, 170, 170));
  motto->setAlignment(Qt::AlignCenter);

  // 2. The network status.
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kNetworkStatusNotification),
                                                  [this](const Notification& n) { test(n.userInfo); });

  // 4 (first, so that step 3 can hide it). The unread badge.
  auto* badge = new View(QRectF(w - 19, 31, 8, 8), navigationView);
  badge->setBackgroundColor(rgb(255, 214, 0));
  badge->setCornerRadius(4);
  badge->hide();
  // The badge stays hidden until request_Launcher1_Completed reports `msg_new`.
  mview = badge;
  // The content is 200 points taller than the view, so the outer page can always scroll.
  outer->setContentSize(QSizeF(w, view()->height() + 200));

  // 3. The entry network test.
  if (Reachability::statusOfHost(Settings::instance().actionHost()) == Reachability::NotReachable) {
    makeNoneView();
    mview->hide();
  }
  // The page load starts even when the host is unreachable; its error path then falls back to the
  // cache.
  request_Launcher();
}

// Banners are told apart from other carousel children by a tag of at least kBannerTag, and sorting
// by tag restores their page order.
QList<ImageView*> QZHomepageViewController::bannerViews() const {
  QList<ImageView*> list;
  if (!mscrollview) return list;
  for (QObject* o : mscrollview->contentView()->children())
    if (auto* iv = qobject_cast<ImageView*>(o); iv && iv->tag() >= kBannerTag) list << iv;
  std::sort(list.begin(), list.end(), [](ImageView* a, ImageView* b) { return a->tag() < b->tag(); });
  return list;
}

// ---------------------------------------------------------------- appearance

void QZHomepageViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Refreshes the unread counters and the badge on every appearance, not only on the first.
  request_Launcher1();
  // There is no timer until a load has produced at least one banner.
  if (timer) timer->resume();
  if (scrollview) scrollview->setContentOffset(QPointF(0, 0));
}

void QZHomepageViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // On a 480-point-high screen the content height is set to 480 200 ms later, replacing the extra
  // 200 points given in viewDidLoad; nothing happens if the scroll view is gone by then.
  if (screen::height() == 480) {
    Scheduler::instance().after(200, this, [this] {
      if (scrollview) scrollview->setContentSize(QSizeF(scrollview->width(), 480));
    });
  }
}

void QZHomepageViewController::viewWillDisappear(bool animated) {
  if (timer) timer->pause();
  if (mscrollview) {
    // The slide in flight is stopped and the carousel rewound, so the next appearance starts from
    // the first banner.
    animation::stop(mscrollview, "contentOffset");
    mscrollview->setContentOffset(QPointF(0, 0));
  }
  BaseViewController::viewWillDisappear(animated);
}

// ---------------------------------------------------------------- page load

void QZHomepageViewController::request_Launcher() {
  // The wait view is taken down on both the success and the error path.
  SSWaitView::addWaitViewTo(bigView);
  MyRequest* r = newRequest(QStringLiteral("Launcher"), &QZHomepageViewController::request_Launcher_Completed,
                            &QZHomepageViewController::request_Launcher_Error);
  r->startAsynchronous();
}

void QZHomepageViewController::request_Launcher_Completed(MyRequest* request) {
  SSWaitView::removeWaitViewFrom(bigView);
  const auto env = Envelope::read(request);
  // An unreadable answer leaves the page and the cache as they were.
  if (!env) return;
  if (!env->ok()) {
    showServerMessage(env->message);
    return;
  }
  // The raw bytes are cached before they are used, so the error path can parse the same answer
  // later.
  DiskCache::instance().setData(QStringLiteral("home"), request->responseData());
  datadic = env->body;

  const JsonValue& contents = env->body["contents"];
  QList<QPair<QString, QString>> fetches;
  // Only the first three contents are looked at, and one whose `content_index` is not "1", "2" or
  // "3" is skipped.
  const int n = qMin(3, contents.size());
  for (int i = 0; i < n; ++i) {
    const QString key = contents.at(i)["content_index"].toText();
    ImageView* target = key == QLatin1String("1")   ? imageView1.data()
                        : key == QLatin1String("2") ? imageView2.data()
                        : key == QLatin1String("3") ? imageView3.data()
                                                    : nullptr;
    if (!target) continue;
    const QString url = contents.at(i)["content_url"].toText();
    downloadImg_toImgView(url, target);
    fetches.append({key, url});
  }
  // Bumping the generation makes any picture chain of an earlier load stop at its next step.
  fetchContentPictures(fetches, ++m_fetchGeneration);

  buildBanners(env->body["banners"], Geometry::Live);
  // The timer is created once, on the first load that has banners.
  creatNSTimer();
}

// The pictures' bytes go to the cache one after the other, in the answer's
// order; only bytes that are a picture replace an earlier entry.
void QZHomepageViewController::fetchContentPictures(const QList<QPair<QString, QString>>& keyAndUrl, int generation) {
  // Works through the list one fetch at a time: each callback starts the rest; e.g. [("1", a),
  // ("3", b)] stores a under "1", then b under "3".
  if (keyAndUrl.isEmpty() || generation != m_fetchGeneration) return;
  const auto first = keyAndUrl.first();
  const auto rest = keyAndUrl.mid(1);
  fetchBytes(this, QUrl(first.second), [this, first, rest, generation](const QByteArray& bytes) {
    // Empty bytes or bytes that do not decode as a picture leave the old cache entry as it was.
    if (!bytes.isEmpty() && !QImage::fromData(bytes).isNull()) DiskCache::instance().setData(first.first, bytes);
    fetchContentPictures(rest, generation);
  });
}

void QZHomepageViewController::request_Launcher_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(bigView);
  // Without a cached answer nothing is rebuilt and no timer starts.
  if (!DiskCache::instance().has(QStringLiteral("home"))) return;
  const auto parsed = JsonValue::parse(DiskCache::instance().data(QStringLiteral("home")));
  // A cache that does not parse as an object becomes an empty object, which gives no banners.
  datadic = parsed && parsed->isObject() ? *parsed : JsonValue::object({});
  const QString keys[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  ImageView* views[] = {imageView1, imageView2, imageView3};
  for (int i = 0; i < 3; ++i) {
    if (!views[i]) continue;
    QPixmap pm;
    // A key with no usable bytes gives a null pixmap.
    pm.loadFromData(DiskCache::instance().data(keys[i]));
    views[i]->setImage(pm);
  }
  buildBanners((*datadic)["banners"], Geometry::Cached);
  creatNSTimer();
}

void QZHomepageViewController::buildBanners(const JsonValue& banners, Geometry g) {
  if (!mscrollview) return;
  animation::stop(mscrollview, "contentOffset");
  // Old banners are removed first, so a reload never stacks two sets of banners.
  for (ImageView* old : bannerViews()) old->removeFromSuperview();
  bannerwebArr.clear();
  bannerArr = banners.isArray() ? banners : JsonValue::array({});
  const double w = screen::width();
  const double h = mscrollview->height();
  for (int i = 0; i < bannerArr.size(); ++i) {
    const JsonValue& banner = bannerArr.at(i);
    const JsonValue& link = banner["banner_url_1"];
    // "null" keeps bannerwebArr aligned with the banner indexes; tapfree ignores it.
    bannerwebArr << (link.isPresent() ? link.toText() : QStringLiteral("null"));
    QRectF frame(i * w, 0, w, h);
    // In a live answer, every banner after the first reaches 2 points above and below the
    // carousel; e.g. h 150 gives (i * w, -2, w, 154).
    if (g == Geometry::Live && i > 0) frame = QRectF(i * w, -2, w, h + 4);
    auto* iv = new ImageView(frame, mscrollview->contentView());
    // The tag is the index plus kBannerTag; bannerViews and tapfree rely on it.
    iv->setTag(kBannerTag + i);
    iv->setBackgroundColor(rgb(230, 230, 230));
    iv->setUserInteractionEnabled(true);
    const int tag = kBannerTag + i;
    iv->setOnTap([this, tag] { tapfree(tag); });
    iv->show();
    downloadImg_toImgView(banner["banner_url"].toText(), iv);
  }
  // The width is one page per banner; the height is 0 for a live answer and the carousel's height
  // for a cached one.
  mscrollview->setContentSize(QSizeF(bannerArr.size() * w, g == Geometry::Live ? 0 : mscrollview->height()));
  mscrollview->setPagingEnabled(true);
  mscrollview->setBounces(false);
  mscrollview->setContentOffset(QPointF(0, 0));
}

void QZHomepageViewController::creatNSTimer() {
  // With no banners, or with a timer already running, nothing is created, so later loads reuse the
  // first timer.
  if (bannerArr.size() < 1 || timer) return;
  timer = new RepeatingTimer(kTimerMs, this, [this] { timerStart(); });
}

void QZHomepageViewController::timerStart() {
  if (!mscrollview) return;
  const double w = screen::width();
  const int n = bannerArr.size();
  if (n <= 1) return;  // one banner stays where it is
  const double x = mscrollview->contentOffset().x();
  // With 3 banners and w 320, an offset of 639.5 or more is the last page; the jump back to the
  // first is not animated.
  if (x >= (n - 1) * w - 0.5) {
    // After the last page the carousel comes to rest on the first.
    mscrollview->setContentOffset(QPointF(0, 0));
    return;
  }
  // Rounding snaps an offset between pages; e.g. x 300 with w 320 gives page 1, so the carousel
  // slides to 640 over 800 ms.
  const double page = std::round(x / w);
  animation::contentOffset(mscrollview, QPointF((page + 1) * w, 0), kSlideMs, animation::Curve::EaseInOut);
}

// ---------------------------------------------------------------- counters

void QZHomepageViewController::request_Launcher1() {
  // Same endpoint as the page load, but with no wait view, and errors are ignored.
  MyRequest* r = newRequest(QStringLiteral("Launcher"), &QZHomepageViewController::request_Launcher1_Completed,
                            &QZHomepageViewController::request_Launcher1_Error);
  r->startAsynchronous();
}

void QZHomepageViewController::request_Launcher1_Completed(MyRequest* request) {
  const auto env = Envelope::read(request);
  if (!env || !env->ok()) return;
  GloablConfig* s = GloablConfig::shared();
  // A logged-out session only hides the badge; the stored counters stay as they were.
  if (!s->isLogin) {
    if (mview) mview->hide();
    return;
  }
  const JsonValue& person = env->body["msg_person_count"];
  // Only fields present in the answer overwrite a counter or the badge.
  if (!person.isNull()) s->msg_person = person.toInt();
  const JsonValue& notice = env->body["msg_notice_count"];
  if (!notice.isNull()) s->msg_notice = notice.toInt();
  const JsonValue& fresh = env->body["msg_new"];
  if (!fresh.isNull() && mview) mview->setHidden(!fresh.toBool());
}

void QZHomepageViewController::request_Launcher1_Error(MyRequest*) {}

// ---------------------------------------------------------------- network status

void QZHomepageViewController::makeNoneView() { NoneNetView = NoNetworkStrip::show(view()); }

void QZHomepageViewController::test(const QVariantMap& userInfo) {
  // The value "1" under the key "1" shows the strip and hides the badge; any other notification
  // reloads the whole page and removes the strip.
  if (userInfo.value(QStringLiteral("1")).toString() == QLatin1String("1")) {
    makeNoneView();
    if (mview) mview->hide();
    return;
  }
  request_Launcher();
  NoNetworkStrip::remove(view());
  NoneNetView = nullptr;
}

// ---------------------------------------------------------------- actions

void QZHomepageViewController::push(BaseViewController* vc) {
  if (!vc) return;  // a route nobody filled: reported, nothing opens
  vc->setHidesBottomBarWhenPushed(true);
  // Without a navigation controller the new screen is deleted rather than left unowned.
  if (auto* nav = navigationController())
    nav->pushViewController(vc, true);
  else
    delete vc;
}

void QZHomepageViewController::rightBtnPressed(Button*) {
  // Messages need a login; otherwise the login entry is shown instead.
  if (!GloablConfig::shared()->isLogin) {
    login::showLoginEntry(0.1);
    return;
  }
  auto* vc = new QZMessageViewController;
  // The count is passed only when the last page answer has a `msg_new` field; it is read from
  // `msg_count` as text.
  if (datadic && !(*datadic)["msg_new"].isMissing()) vc->num = int(integerOfText((*datadic)["msg_count"].toText()));
  push(vc);
}

void QZHomepageViewController::btn1() { push(new QZHcargoViewController); }
void QZHomepageViewController::btn2() { push(new QZDiscoveryViewController); }

void QZHomepageViewController::btn3() {
  if (!GloablConfig::shared()->isLogin) {
    login::showLoginEntry(0.1);
    return;
  }
  // routes::make may give null, and push then opens nothing.
  push(routes::make(routes::BillsList{}));
}

void QZHomepageViewController::btn4() {
  auto* vc = new QZWebViewController;
  vc->taitle = QStringLiteral("使用说明");
  vc->UUrl = QString::fromLatin1(StaticResourceKey::Instructions);
  push(vc);
}

void QZHomepageViewController::btn5() { push(new QZPosfenqiViewController); }

void QZHomepageViewController::btn6() {
  auto* vc = new QZZaqorderViewController;
  // Set before the push, so the booking screen opens in its driving-school mode.
  vc->isCAR = true;
  push(vc);
}

void QZHomepageViewController::tapfree(int tag) {
  const int index = tag - kBannerTag;
  // The index comes from the tag; e.g. tag 201 gives banner 1, and an index outside the link list
  // is ignored.
  if (index < 0 || index >= bannerwebArr.size()) return;
  const QString link = bannerwebArr.at(index);
  if (link == QLatin1String("null") || !isWebAddress(link)) return;
  auto* vc = new QZWebViewController;
  vc->taitle = QStringLiteral("活动");
  vc->Url = link;
  push(vc);
}

void QZHomepageViewController::tap() {
  // Nothing happens when the page is not inside a tab bar controller.
  if (auto* tab = tabBarController()) tab->setSelectedIndex(1);
}
