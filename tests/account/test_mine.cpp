// The my-account page: Me and its cache, the menu, the identity check and
// the avatar upload, and the modes of what a run leaves under the home.
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>

#include "account/login/LoginCompletion.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "account/profile/QZMineViewController.h"
#include "account/profile/QZPersonaldetailsViewController.h"
#include "app/AppScreens.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "core/ScreenRoutes.h"
#include "platform/foundation/DiskCache.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ImageSource.h"
#include "platform/network/Reachability.h"
#include "platform/views/ActionSheet.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
const QString kZhang = QString(sandbox::kZhangMobile);
const QString kLi = QString(sandbox::kLiMobile);
const QString kWang = QString(sandbox::kWangMobile);
}  // namespace

// open logs in with any extra store values, shows a new account page in its own stack and waits
// until its Me answer has been applied. mine and nav are replaced by each call.
class MineTest : public ScreenTest {
 protected:
  QZMineViewController* open(const QString& mobile, QVariantMap store = {}) {
    loginAs(mobile, store);
    mine = new QZMineViewController;
    nav = showInStack(mine);
    EXPECT_TRUE(settled(mine));
    return mine;
  }
  // Label 1002 holds the row's status; label 1001 holds its title (see the help row check).
  QString status(int row) { return mine->tableView->cellForRow({0, row})->label(1002)->text(); }
  QZMineViewController* mine = nullptr;
  NavigationController* nav = nullptr;
};

// Each attempt taps the tab while logged out, then puts the tab bar back on tab 0, so the second
// attempt proves that the gate shows again.
TEST_F(MineTest, LoggedOutTabShowsThePhoneEntryAndSendsNothing) {
  delegate().inittabar();
  advance(600);
  auto* tabs = qobject_cast<TabBarController*>(window().rootViewController());
  ASSERT_TRUE(tabs);
  for (int attempt = 0; attempt < 2; ++attempt) {
    tabs->tapItem(2);
    advance(200);
    auto* root = qobject_cast<NavigationController*>(window().rootViewController());
    ASSERT_TRUE(root) << attempt;
    EXPECT_TRUE(dynamic_cast<QZRegisterAndloginViewController*>(root->rootViewController()));
    window().setRootViewController(tabs);
    tabs->setSelectedIndex(0);
    advance(200);
  }
  EXPECT_EQ(server().countFor("Me"), 0);
}

// Money is shown with two decimals and a 元 suffix: 1234.5 becomes "1234.50" and "0.125" becomes
// "0.13". A null masked name becomes "--". The stored avatar changes only when the answer carries
// a non-empty one.
TEST_F(MineTest, MeAnswerShapes) {
  struct Case {
    const char* name;
    QString mobile;
    QByteArray override;  // empty: the sandbox's own answer
    const char *name_, *phone, *credit, *month;
    bool storesAvatar;
    const char *auth, *card;
    bool approve;
  } cases[] = {
      {"avatar", kZhang, {}, "张*", "138****8000", "20000.00元", "1260.50元", true, "已认证", "已绑定", true},
      {"empty avatar", kLi, {}, "李*", "139****9000", "8000.00元", "0.00元", false, "已认证", "未绑定", true},
      {"unconfirmed", kWang, {}, "--", "137****7000", "0.00元", "0.00元", false, "未认证", "未绑定", false},
      {"exact money", kZhang,
       R"({"result":0,"mask_realname":null,"mask_mobile":"1**","credit_limit":1234.5,"month_repay":"0.125","authidentity":"1","card_bind":"1"})",
       "--", "1**", "1234.50元", "0.13元", false, "已认证", "已绑定", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the cache first means a non-empty entry at the end proves that this case wrote it.
    DiskCache::instance().remove("mine");
    if (!c.override.isEmpty()) server().answerJson("Me", c.override, 1);
    open(c.mobile, {{"headimage", "http://127.0.0.1:1/old.png"}});
    EXPECT_EQ(mine->namelabel->text(), c.name_);
    EXPECT_EQ(mine->phonelabel->text(), c.phone);
    EXPECT_EQ(mine->edulabel->text(), c.credit);
    EXPECT_EQ(mine->refundlabel->text(), c.month);
    EXPECT_EQ(store().value("headimage").toString() != "http://127.0.0.1:1/old.png", c.storesAvatar);
    EXPECT_EQ(status(0), c.auth);
    EXPECT_EQ(status(1), c.card);
    EXPECT_EQ(mine->isApprove, c.approve);
    EXPECT_FALSE(DiskCache::instance().data("mine").isEmpty());
  }
}

TEST_F(MineTest, ServerFailureKeepsEverything) {
  open(kZhang);
  const QByteArray cached = DiskCache::instance().data("mine");
  server().failWith("Me", 1, "系统繁忙", 1);
  // Pushing and popping makes the page appear again, which sends the second Me.
  nav->pushViewController(new BaseViewController, false);
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("Me", 2) && settled(mine));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "系统繁忙");
  EXPECT_EQ(DiskCache::instance().data("mine"), cached);
  EXPECT_EQ(mine->namelabel->text(), "张*");
}

// Cached name, mobile and check are used after a transport failure only when the cache belongs to
// the customer now logged in; the menu's statuses come only from live answers.
TEST_F(MineTest, CacheAfterTransportFailureForTheSameCustomerOnly) {
  open(kZhang);
  ASSERT_FALSE(DiskCache::instance().data("mine").isEmpty());
  // The same customer, a new page, no network: name, mobile and the check from the cache.
  server().dropConnection("Me");
  open(kZhang);
  EXPECT_EQ(mine->namelabel->text(), "张*");
  EXPECT_EQ(mine->phonelabel->text(), "138****8000");
  EXPECT_EQ(mine->edulabel->text(), "0.00元");  // as designed
  EXPECT_TRUE(mine->isApprove);
  EXPECT_EQ(status(0), "未认证");  // the menu follows live answers only
  EXPECT_EQ(status(1), "未绑定");
  // Another customer logs in: nothing of Zhang's shows.
  login::storeLogin(*JsonValue::parse(R"({"id":10088,"realname":"王芳"})"), kWang);
  open(kWang);
  EXPECT_EQ(mine->namelabel->text(), "--");
  EXPECT_EQ(mine->phonelabel->text(), "--");
  EXPECT_FALSE(mine->isApprove);
}

// With authidentity false, the first row opens the details directly instead of the identity check,
// so no MeInfo is sent.
TEST_F(MineTest, MenuRowsOpenTheirScreens) {
  server().answerJson("Me", R"({"result":0,"mask_mobile":"1","authidentity":false})");
  open(kZhang);
  struct Case {
    IndexPath row;
    const char* screen;
  } cases[] = {{{0, 0}, "QZPersonaldetailsViewController"},
               {{0, 1}, "QZNoCarViewController"},
               {{1, 0}, "QZNewMybillViewController"},
               {{1, 1}, "QZMyapplyViewController"},
               {{2, 0}, "QZWebViewController"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    mine->tableView->tapRow(c.row);
    auto* top = nav->topViewController();
    ASSERT_TRUE(screens::isOfClass(top, c.screen));
    EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    if (c.row.section == 0 && c.row.row == 0) {
      EXPECT_FALSE(qobject_cast<QZPersonaldetailsViewController*>(top)->isApprove);
    }
    if (c.row.section == 2) {
      EXPECT_EQ(qobject_cast<QZWebViewController*>(top)->taitle, "帮助中心");
      EXPECT_EQ(qobject_cast<QZWebViewController*>(top)->UUrl, "ZP_ME_HTML_HELP");
    }
    nav->popViewControllerAnimated(false);
    settled(mine);
  }
  EXPECT_EQ(server().countFor("MeInfo"), 0);
  EXPECT_FALSE(mine->tableView->hasSelectedRow());
  // Removes the Me override set at the top so later tests get the sandbox's own answer.
  server().clearOverrides();
}

// With the route cleared, the handler reports it and nothing is pushed.
TEST_F(MineTest, ARowWhoseRouteNobodyFilledOpensNothing) {
  open(kZhang);
  QList<routes::Route> reported;
  routes::UnfilledRouteHandler previous = routes::setUnfilledRouteHandler([&](routes::Route r) { reported << r; });
  routes::clear(routes::Route::MyApplications);
  mine->tableView->tapRow({1, 1});
  // The routes are registered again before the previous handler is restored, so later tests find
  // them filled.
  registerAppScreens();
  routes::setUnfilledRouteHandler(previous);
  EXPECT_EQ(reported, QList<routes::Route>{routes::Route::MyApplications});
  EXPECT_EQ(nav->topViewController(), mine);
}

TEST_F(MineTest, HelpCentreOpensTheWebPageWithItsTitleAndItsPage) {
  open(kZhang);
  mine->tableView->tapRow({2, 0});
  auto* web = qobject_cast<QZWebViewController*>(nav->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->titleLabel->text(), "帮助中心");
  // The page comes from a StaticResource request for the help resource, and its URL is loaded only
  // once that answer arrives.
  ASSERT_TRUE(waitUntil([&] { return !web->webView->loadedUrls().isEmpty(); }));
  EXPECT_EQ(lastField("StaticResource", "resource_type"), "ZP_ME_HTML_HELP");
  EXPECT_EQ(web->webView->loadedUrls(), QList<QUrl>{QUrl(server().baseUrl() + "/pages/help.html")});
}

// An offline network, an empty field and a 17-digit number are each refused with a toast and send
// no MeInfo. advance(2100) lets each toast expire before the next case checks for its own.
TEST_F(MineTest, IdentityCheck) {
  open(kZhang);
  ASSERT_TRUE(mine->isApprove);
  mine->tableView->tapRow({0, 0});
  ASSERT_TRUE(mine->isIdentityCheckShown());
  struct Case {
    const char* typed;
    bool network;
    const char* toast;
  } cases[] = {{"110105198806054219", false, "请连接网络"},
               {"", true, "请输入身份证号码"},
               {"11010519880605421", true, "请输入正确的身份证号码"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    Reachability::forceStatus(c.network ? 2 : 0);
    mine->cardIdtextField->setText(c.typed);
    mine->veritySrue();
    EXPECT_TRUE(toasts().contains(c.toast));
    advance(2100);
  }
  Reachability::forceStatus(2);
  EXPECT_EQ(server().countFor("MeInfo"), 0);
  EXPECT_TRUE(mine->isIdentityCheckShown());
  // A number the server refuses: field emptied, overlay gone, the server's message.
  mine->cardIdtextField->setText("110105199003071239");
  mine->veritySrue();
  ASSERT_TRUE(waitForRequests("MeInfo") && settled(mine));
  EXPECT_EQ(lastField("MeInfo", "mobile"), kZhang);
  EXPECT_FALSE(mine->isIdentityCheckShown());
  EXPECT_EQ(mine->cardIdtextField->text(), "");
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "身份证号码与实名信息不符");
  topAlert()->clickButton(0);
  // The right one opens the details with the answer.
  mine->tableView->tapRow({0, 0});
  mine->cardIdtextField->setText("110105198806054219");
  mine->veritySrue();
  ASSERT_TRUE(waitForRequests("MeInfo", 2) && settled(mine));
  auto* top = nav->topViewController();
  ASSERT_TRUE(screens::isOfClass(top, "QZPersonaldetailsViewController"));
  EXPECT_TRUE(qobject_cast<QZPersonaldetailsViewController*>(top)->isApprove);
  EXPECT_EQ(qobject_cast<QZPersonaldetailsViewController*>(top)->dic["realname"].toText(), "张伟");
  nav->popViewControllerAnimated(false);
  settled(mine);
  // A transport failure closes the overlay and keeps the typed text.
  server().dropConnection("MeInfo", 1);
  mine->tableView->tapRow({0, 0});
  mine->cardIdtextField->setText("110105198806054219");
  mine->veritySrue();
  ASSERT_TRUE(waitForRequests("MeInfo", 3) && settled(mine));
  EXPECT_FALSE(mine->isIdentityCheckShown());
  EXPECT_EQ(mine->cardIdtextField->text(), "110105198806054219");
  EXPECT_FALSE(topAlert());
}

TEST_F(MineTest, IdentityBoxFollowsTheKeyboard) {
  open(kZhang);
  mine->tableView->tapRow({0, 0});
  const double overlayH = mine->VerityView->height(), boxH = mine->Mverityview->height();
  // The height 216.7 is taken as 216, so the fraction is dropped rather than rounded, and the box
  // is placed 216 - 49 above the overlay's bottom. Hiding the keyboard puts it back at overlayH -
  // boxH.
  NotificationCenter::defaultCenter().post(kKeyboardWillShow, nullptr, {{"height", 216.7}});
  EXPECT_EQ(mine->Mverityview->frame().y(), overlayH - boxH - 216 + 49);
  NotificationCenter::defaultCenter().post(kKeyboardWillHide);
  EXPECT_EQ(mine->Mverityview->frame().y(), overlayH - boxH);
}

// Without a camera the sheet offers only the album and cancel. A 1600x1200 pick is sent as a
// 640x640 JPEG with a valid signature, and the shown avatar takes the same size.
TEST_F(MineTest, AvatarUploadAndAFailedWrite) {
  open(kZhang);
  ASSERT_TRUE(waitUntil([&] { return !mine->headView->image().isNull(); }));
  // Without a camera: the album or cancel.
  mine->clickImageView();
  ASSERT_TRUE(ActionSheet::topSheet());
  EXPECT_EQ(ActionSheet::topSheet()->buttonTitles(), QStringList({"从相册选择", "取消"}));
  ActionSheet::topSheet()->clickButton(0);
  advance(10);
  ASSERT_TRUE(ImageSource::instance().isPresenting());
  EXPECT_EQ(ImageSource::instance().presentedType(), ImageSource::SavedPhotosAlbum);
  QImage picked(1600, 1200, QImage::Format_RGB32);
  picked.fill(Qt::blue);
  ImageSource::instance().pick(picked);
  advance(10);
  ASSERT_TRUE(waitForRequests(sandbox::SandboxServer::kUploadInterface) && settled(mine));
  const auto up = server().requestsFor(sandbox::SandboxServer::kUploadInterface).last();
  EXPECT_TRUE(up.signOk);
  EXPECT_TRUE(up.fileBytes.startsWith("\xFF\xD8"));  // JPEG
  QImage sent = QImage::fromData(up.fileBytes);
  EXPECT_EQ(sent.size(), QSize(640, 640));  // the edited square, at most 640 pixels
  EXPECT_TRUE(toasts().contains("头像上传成功！"));
  EXPECT_EQ(mine->headView->image().size(), QSize(640, 640));
  const QString stored = store().value("headimage").toString();  // changes with the next Me only

  // The file cannot be written: a toast, nothing sent, the avatar stays.
  advance(2100);
  // A folder made at the image file's path makes the write fail, so the second pick must not
  // upload or change the avatar or the stored URL.
  const QString path = QZMineViewController::documentFolderPath() + "/testhead.jpg";
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkpath(path));
  const qint64 before = mine->headView->image().cacheKey();
  mine->clickImageView();
  ActionSheet::topSheet()->clickButton(0);
  advance(10);
  ImageSource::instance().pick(picked);
  advance(10);
  settle();
  EXPECT_EQ(server().countFor(sandbox::SandboxServer::kUploadInterface), 1);
  EXPECT_TRUE(toasts().contains("头像保存失败，请重试"));
  EXPECT_EQ(mine->headView->image().cacheKey(), before);
  EXPECT_EQ(store().value("headimage").toString(), stored);
}

// With a camera the sheet gains a first button; index 2 cancels and presents nothing. The setting
// is shared, so it is switched off again at the end.
TEST_F(MineTest, CameraSheetWhenTheSettingOffersOne) {
  Settings::instance().setHasCamera(true);
  open(kZhang);
  struct Case {
    int index;
    int type;  // -1: nothing presented
  } cases[] = {{0, ImageSource::Camera}, {1, ImageSource::PhotoLibrary}, {2, -1}};
  for (const Case& c : cases) {
    mine->clickImageView();
    ASSERT_TRUE(ActionSheet::topSheet());
    EXPECT_EQ(ActionSheet::topSheet()->buttonTitles(), QStringList({"拍照", "从相册选择", "取消"}));
    ActionSheet::topSheet()->clickButton(c.index);
    advance(10);
    EXPECT_EQ(ImageSource::instance().isPresenting(), c.type >= 0) << c.index;
    if (c.type >= 0) {
      EXPECT_EQ(ImageSource::instance().presentedType(), c.type);
    }
    ImageSource::instance().cancel();
    advance(10);
  }
  Settings::instance().setHasCamera(false);
}

// Each profile checks that the identity box's controls and the last menu row can be reached and
// are not covered by the tab bar.
TEST_F(MineTest, OnTheTabEveryMenuRowAndTheIdentityBoxClearTheTabBar) {
  for (const char* profile : {"320x480@2", "375x667@2"}) {
    SCOPED_TRACE(profile);
    useScreen(profile);
    loginAs(kZhang);
    delegate().inittabar();
    delegate().tabbar->tapItem(2);
    nav = qobject_cast<NavigationController*>(delegate().tabbar->selectedViewController());
    ASSERT_TRUE(nav);
    mine = dynamic_cast<QZMineViewController*>(nav->rootViewController());
    ASSERT_TRUE(mine && settled(mine));
    // The identity box, the first time it opens.
    mine->tableView->tapRow({0, 0});
    ASSERT_TRUE(mine->isIdentityCheckShown());
    EXPECT_TRUE(reachable(mine->cardIdtextField));
    EXPECT_TRUE(reachable(findButton(mine->Mverityview, "确定")));
    Button* close = findButton(mine->Mverityview, "取消");
    EXPECT_TRUE(reachable(close));
    tap(close);
    ASSERT_FALSE(mine->isIdentityCheckShown());
    // The menu down to its last row.
    mine->tableView->scrollToRow({2, 0}, TableView::ScrollPosition::Bottom);
    TableViewCell* help = mine->tableView->cellForRow({2, 0});
    ASSERT_TRUE(help);
    EXPECT_EQ(help->label(1001)->text(), "帮助中心");
    EXPECT_TRUE(reachable(help));
    tap(help);
    EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZWebViewController"));
  }
}

// Under the usual umask a run leaves nothing under the home that another
// user of the machine could read: files 0600, folders 0700.
class HomeModesTest : public MineTest {
 protected:
  // The umask is set before the base SetUp so files made during set-up fall under it too. Under
  // 022 plain creation would give 0644 files and 0755 folders, so 0600 and 0700 prove the modes
  // are set on purpose.
  void SetUp() override {
    previous = ::umask(022);
    MineTest::SetUp();
  }
  void TearDown() override {
    MineTest::TearDown();
    ::umask(previous);
  }
  mode_t previous = 0;
};

TEST_F(HomeModesTest, EveryFileUnderTheHomeIsTheOwnersOnly) {
  launch();      // the first launch's user default
  open(kZhang);  // the config store, Me's cached answer, the vendor identifier
  mine->clickImageView();
  ActionSheet::topSheet()->clickButton(0);
  advance(10);
  QImage picked(64, 64, QImage::Format_RGB32);
  picked.fill(Qt::green);
  ImageSource::instance().pick(picked);
  advance(10);
  ASSERT_TRUE(waitForRequests(sandbox::SandboxServer::kUploadInterface) && settled(mine));

  const QString home = Settings::instance().home();
  QStringList files;
  auto modeOf = [](const QString& path) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the S_ISREG check instead of passing
    // as its target.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
  };
  // Masking with 07777 drops the file-type bits and keeps only the permission bits.
  EXPECT_EQ(modeOf(home) & 07777, 0700u);
  QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const mode_t mode = modeOf(path);
    // Skips the home path and its slash so messages show paths relative to the home.
    const QString name = path.mid(home.size() + 1);
    if (S_ISDIR(mode)) {
      EXPECT_EQ(mode & 07777, 0700u) << name.toStdString();
    } else {
      EXPECT_TRUE(S_ISREG(mode)) << name.toStdString();
      EXPECT_EQ(mode & 07777, 0600u) << name.toStdString();
      files << name;
    }
  }
  // These files must exist, so the walk cannot pass just because it found nothing.
  for (const char* written : {"Library/Preferences/userdefaults.ini", "Documents/testhead.jpg",
                              "Documents/AppConfig.plist", "Library/vendor-identifier"})
    EXPECT_TRUE(files.contains(QLatin1String(written))) << written << " " << files.join(' ').toStdString();
  EXPECT_TRUE(DiskCache::instance().has("mine"));
}
