/*
 * Starts the application and decides its first screen. At launch it starts the reachability
 * notifier and makes the shared configuration. On the first launch only it shows the four guide
 * pages; otherwise showGestureLoginController shows the gesture check or the tab bar, and the
 * guide's last page leads to the same choice. inittabar builds the tab bar from kTabs, one
 * navigation stack per entry, and keeps it as a child of the delegate so that returnToTabBar can
 * make it root again. Each reachability change becomes a network-status notification and a log
 * line.
 */
#include "core/AppDelegate.h"

#include "core/BaseViewController.h"
#include "core/GloablConfig.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

using namespace lumo;

namespace {
// A function-local static, so the slot exists before any delegate is made. The first delegate
// constructed claims it, and the destructor clears it only while it still holds that delegate, so
// a second delegate neither takes nor loses the slot.
AppDelegate*& theDelegate() {
  static AppDelegate* d = nullptr;
  return d;
}

struct TabEntry {
  const char* screen;
  const char* title;
  const char* image;
  const char* selectedImage;
};
const TabEntry kTabs[] = {
    {"QZHomepageViewController", "首页", "tab_set01", "tab_set01pre"},
    {"QZZaqorderViewController", "发现", "tab_set02", "tab_set02pre"},
    {"QZMineViewController", "我的账户", "tab_set03", "tab_set03pre"},
};
}  // namespace

AppDelegate::AppDelegate() : window(&Window::instance()) {
  if (!theDelegate()) theDelegate() = this;
}

AppDelegate::~AppDelegate() {
  if (theDelegate() == this) theDelegate() = nullptr;
}

AppDelegate* AppDelegate::shared() { return theDelegate(); }
void AppDelegate::setShared(AppDelegate* d) { theDelegate() = d; }

bool AppDelegate::application_didFinishLaunchingWithOptions() {
  startWatchingNetworkStatus();
  GloablConfig::setShared(new GloablConfig);
  window = &Window::instance();
  window->setBackgroundColor(Qt::white);
  auto& defaults = UserDefaults::standard();
  // An unset key reads as false, so only a launch without the flag shows the guide.
  if (!defaults.boolForKey(QStringLiteral("firstLaunch"))) {
    // Set before the pages are seen: a launch ended on them does not show them again.
    defaults.setBool(QStringLiteral("firstLaunch"), true);
    makeLaunchView();
  } else {
    showGestureLoginController();
  }
  window->makeKeyAndVisible();
  return true;
}

void AppDelegate::makeLaunchView() {
  window = &Window::instance();
  QString set;
  // The picture set depends on the screen: "0" for a 640×960 pixel mode, "1" for 640×1136, "2" for
  // a 375-point width and "3" otherwise. Page i's picture is the set followed by i, such as "21"
  // for the second page at 375 points.
  if (screen::isPixelMode(640, 960))
    set = QStringLiteral("0");
  else if (screen::isPixelMode(640, 1136))
    set = QStringLiteral("1");
  else if (screen::width() == 375)
    set = QStringLiteral("2");
  else
    set = QStringLiteral("3");
  const double W = screen::width(), H = window->height();
  const int count = 4;
  auto* host = new ViewController;
  auto* s = new ScrollView(QRectF(0, 0, W, H), host->view());
  s->setContentSize(QSizeF(W * count, H));
  s->setPagingEnabled(true);
  s->setBounces(false);
  s->setTag(7000);
  std::vector<QPointer<ImageView>> pages;
  for (int i = 0; i < count; ++i) {
    auto* iv = new ImageView(QRectF(i * W, 0, W, H), s->contentView());
    pages.push_back(iv);
    if (i == count - 1) {
      iv->setUserInteractionEnabled(true);
      // Only the last page takes taps: an untitled button over its bottom 200 points leads on to
      // the login or tab choice.
      auto* go = new Button(QRectF(0, H - 200, W, 200), iv);
      go->setTitle(QString());
      go->setOnTap([this](Button*) { btn(); });
    }
  }
  // Each page is a screen-sized picture. A page is drawn when it comes into
  // view: the first at once, the next as soon as the customer's drag moves
  // toward it (or an offset is set from code), so that a launch holds only
  // the pixels the customer sees. The pictures are not kept once the pages
  // are gone.
  auto drawPagesInView = [s, pages, set] {
    const double left = s->contentOffset().x(), width = s->width();
    for (size_t i = 0; i < pages.size(); ++i) {
      ImageView* page = pages[i];
      const QRectF f = page ? page->frame() : QRectF();
      // Pages already gone, already drawn or outside the visible span are skipped. With a width of
      // 375 and an offset of 200, pages 0 (0–375) and 1 (375–750) overlap 200–575 and are drawn;
      // page 2 is not.
      if (!page || !page->image().isNull() || f.right() <= left || f.left() >= left + width) continue;
      page->setImageNamed(set + QString::number(i), images::Keep::No);
    }
  };
  connect(s, &ScrollView::contentOffsetChanged, s, drawPagesInView);
  drawPagesInView();
  scr = s;
  window->setRootViewController(host);
}

void AppDelegate::btn() { showGestureLoginController(); }

void AppDelegate::startWatchingNetworkStatus() {
  _reach = new Reachability(Settings::instance().notifierHost(), this);
  connect(_reach, &Reachability::changed, this, [this] { reachabilityChanged(_reach); });
  _reach->startNotifier();
  // Starting from 2 means a first report of that same status posts nothing; only a different
  // status leads to a notification.
  _status = 2;
}

void AppDelegate::reachabilityChanged(Reachability* reach) {
  if (!reach) return;
  const unsigned status = static_cast<unsigned>(reach->currentStatus());
  // A repeated status is ignored, so each notification marks a change.
  if (status == _status) return;
  auto& nc = NotificationCenter::defaultCenter();
  const QString name = QString::fromLatin1(kNetworkStatusNotification);
  QString line;
  // The posted dictionary carries the state under key "1": "2" for status 2, "3" for 1 and "1" for
  // 0. Any other status posts nothing and is only logged, but it still becomes the last status.
  switch (status) {
    case 2:
      nc.post(name, this, {{QStringLiteral("1"), QStringLiteral("2")}});
      line = QStringLiteral("wifi网络可用");
      break;
    case 1:
      nc.post(name, this, {{QStringLiteral("1"), QStringLiteral("3")}});
      line = QStringLiteral("3G/GPRS网络可用");
      break;
    case 0:
      nc.post(name, this, {{QStringLiteral("1"), QStringLiteral("1")}});
      line = QStringLiteral("网络不可用");
      break;
    default: line = QStringLiteral("未知网络"); break;
  }
  _status = status;
  systemLog(line);
}

void AppDelegate::showGestureLoginController() {
  window = &Window::instance();
  GloablConfig* config = GloablConfig::shared();
  const QVariantMap dic = config->getConfigDic();
  if (boolOfText(dic.value(QStringLiteral("isLogin")).toString())) {
    const bool hasPattern = dic.contains(QStringLiteral("GESTUREPWD"));
    // The gesture check is shown only when a pattern is stored and belongs to the logged-in
    // username. Otherwise a logged-in configuration goes straight to the tabs, with isLogin set
    // and userId taken from the stored dictionary.
    if (hasPattern &&
        dic.value(QStringLiteral("GESTUREPHONE")).toString() == dic.value(QStringLiteral("username")).toString()) {
      // A new gesture screen is in verify mode. Without its gesture check
      // nobody is logged in.
      BaseViewController* gesture = screens::create(QStringLiteral("QZGesturePWViewController"));
      if (!gesture) return inittabar();
      auto* nav = new NavigationController(gesture);
      window->setRootViewController(nav);
      return;
    }
    config->isLogin = true;
    config->userId = config->getConfigDic().value(QStringLiteral("userId")).toString();
    inittabar();
    window->addFadeTransition(0.1);
    return;
  }
  // Not logged in: the tab bar, without isLogin being set.
  inittabar();
}

void AppDelegate::inittabar() {
  window = &Window::instance();
  QPointer<TabBarController> previous = tabbar;
  auto* tab = new TabBarController;
  tab->setParent(this);  // kept here, so that it survives being replaced as the root
  tabbar = tab;
  window->setRootViewController(tab);
  window->addFadeTransition(0.5);
  QList<ViewController*> stacks;
  for (const TabEntry& entry : kTabs) {
    BaseViewController* root = screens::create(QString::fromLatin1(entry.screen));
    auto* nav = new NavigationController(root);
    TabBarItem& item = nav->tabBarItem();
    item.title = QString::fromUtf8(entry.title);
    selectedTapTabBarItems(item);
    item.image = images::named(QString::fromLatin1(entry.image));
    item.selectedImage = images::named(QString::fromLatin1(entry.selectedImage));
    stacks << nav;
  }
  tab->setViewControllers(stacks);
  tab->setSelectedIndex(0);
  // The old bar is deleted only after the new one is root, and deferred to the event loop.
  if (previous && previous != tab) previous->deleteLater();
}

void AppDelegate::selectedTapTabBarItems(TabBarItem& item) {
  item.hasSelectedStyle = true;
  item.selectedTitleFont = fonts::system(13);
  item.selectedTitleColor = themeRed();
}

void AppDelegate::returnToTabBar(Transition transition) {
  window = &Window::instance();
  if (tabbar) {
    // Select first, so that the tab that was showing does not appear again on the way.
    tabbar->setSelectedIndex(0);
    window->setRootViewController(tabbar);
    if (transition == Transition::Fade) window->addFadeTransition(0.1);
  } else {
    inittabar();
  }
}

void AppDelegate::popEveryTabToRoot() {
  if (!tabbar) return;
  // Tabs that are not navigation controllers are left as they are.
  for (ViewController* tab : tabbar->viewControllers())
    if (auto* nav = qobject_cast<NavigationController*>(tab)) nav->popToRootViewControllerAnimated(false);
}
