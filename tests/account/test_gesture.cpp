// The gesture lock: strokes driven through real mouse events on the window,
// verify and set modes, the store writes, skip, the switch, and the launch.
#include "account/gesture/QZGesturePWViewController.h"
#include "account/login/QZRegisterAndloginViewController.h"
#include "core/HintView.h"
#include "core/ScreenFactory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace lumo {
// Lets googletest print a TouchPhase by name in failure messages. The table is indexed by the
// enumerator's integer value, so it relies on Began to Cancelled being 0 to 3 in that order.
void PrintTo(TouchPhase p, std::ostream* os) {
  static const char* const names[] = {"Began", "Moved", "Ended", "Cancelled"};
  *os << names[static_cast<int>(p)];
}
}  // namespace lumo

namespace {
const QString kPhone = QString(sandbox::kZhangMobile);

// Verify-mode strokes are compared with the pattern, "14789" by default. An empty pattern leaves
// GESTUREPWD out, while the rest stays logged in with the gesture on for kPhone.
QVariantMap loggedInStore(const QString& pattern = QStringLiteral("14789")) {
  QVariantMap m{{"isLogin", "1"}, {"userId", "42"}, {"username", kPhone}, {"GESTUREPHONE", kPhone}, {"isGesture", "1"}};
  if (!pattern.isEmpty()) m.insert("GESTUREPWD", pattern);
  return m;
}
}  // namespace

class GestureTest : public ScreenTest {
 protected:
  // A QPointer, so it turns null instead of dangling if the screen is deleted.
  QPointer<QZGesturePWViewController> g;

  // isset chooses set mode (true) or verify mode (false). Both flags are set before the screen is
  // shown.
  QZGesturePWViewController* make(bool set, bool fromSwitch = false) {
    auto* vc = qobject_cast<QZGesturePWViewController*>(screens::create("QZGesturePWViewController"));
    EXPECT_TRUE(vc);
    vc->isset = set;
    vc->isfromSwitch = fromSwitch;
    return vc;
  }
  QZGesturePWViewController* open(bool set) {
    // Every helper below reads the screen through g, so it must be set before any stroke.
    g = make(set);
    showInStack(g);
    return g;
  }

  // Positions in the drawing area: '1'..'9' a point's centre; 'a' between
  // points 1 and 2, 'b' between 2 and 5, 'c' at the bottom right corner of
  // point 5 (just outside it), all outside every point.
  QPointF spot(QChar c) const {
    // buttonArray is in point order, so point n sits at index n - 1.
    auto centre = [&](int n) { return g->buttonArray[n - 1]->frame().center(); };
    if (c.isDigit()) return centre(c.digitValue());
    if (c == 'a') return (centre(1) + centre(2)) / 2;
    if (c == 'b') return (centre(2) + centre(5)) / 2;
    // Any other character lands here, one point right of and below point 5's frame, so 'c' touches
    // nothing.
    return g->buttonArray[4]->frame().bottomRight() + QPointF(1, 1);
  }
  QPoint onWindow(QPointF inArea) {
    // Drawing-area positions are shifted by the area's place in the screen's view, then mapped to
    // window coordinates for QTest.
    return g->view()->mapTo(&window(), (inArea + QPointF(g->imageView->pos())).toPoint());
  }
  QWindow* handle() { return window().windowHandle(); }

  // The finger goes down on the first spot, moves to each following one and
  // lifts on the last.
  void press(QChar c) { QTest::mousePress(handle(), Qt::LeftButton, {}, onWindow(spot(c))); }
  void move(QChar c) { QTest::mouseMove(handle(), onWindow(spot(c))); }
  void release(QChar c) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, onWindow(spot(c))); }
  // For "1a2b56" the finger goes down at 1, moves through a, 2, b and 5, and lifts at 6. A
  // one-character path presses and lifts on the same spot with no move.
  void draw(const QString& path) {
    press(path[0]);
    for (int i = 1; i < path.size(); ++i) move(path[i]);
    release(path.back());
  }

  // A point counts as lit when its current picture is the selected picture itself, compared by
  // cache key.
  bool lit(int n) const { return g->buttonArray[n - 1]->currentImage().cacheKey() == g->selectedImage.cacheKey(); }
  QString litPoints() const {
    QString s;
    for (int n = 1; n <= 9; ++n)
      if (lit(n)) s += QString::number(n);
    return s;
  }
  // Dot i stands for point i + 1. Any dot showing a third picture fails while the string is built.
  // The result is in point order, not stroke order.
  QString previewPoints() const {
    QString s;
    for (int i = 0; i < g->guidDots.size(); ++i)
      if (g->guidDots[i]->imageName() == "small3_1.pre")
        s += QString::number(i + 1);
      else
        EXPECT_EQ(g->guidDots[i]->imageName(), "small3_1");
    return s;
  }
  QString error() const { return g->errorlabel->text(); }
  QString prompt() const { return g->infolabel->text(); }
  // A layer picture's colour at a position of the drawing area.
  static QColor pixel(ImageView* layer, QPointF p) {
    // The picture is read in device pixels, so a position in points is multiplied by the ratio. A
    // null picture, as after a finished stroke, reads as transparent.
    const QImage img = layer->image().toImage();
    if (img.isNull()) return Qt::transparent;
    return img.pixelColor((p * img.devicePixelRatio()).toPoint());
  }
  TabBarController* tabBarRoot() { return qobject_cast<TabBarController*>(window().rootViewController()); }
};

// ---------------------------------------------------------------- platform touches

TEST_F(GestureTest, TouchesPassThroughViewsThatTakeNoneAndCancelledTouchesArrive) {
  open(true);
  // The drawing area, its points and the two layers take no touches: the
  // window's hit test gives a point's centre to the screen's view.
  EXPECT_EQ(window().childAt(onWindow(spot('5'))), g->view());
  QList<TouchPhase> seen;
  // A 10 by 10 view at the top left of the screen's view that records each phase it receives.
  auto* probe = new View(QRectF(0, 0, 10, 10), g->view());
  probe->setTouchHandler([&](TouchPhase p, QPointF) { seen << p; });
  QTest::mousePress(handle(), Qt::LeftButton, {}, probe->mapTo(&window(), QPoint(5, 5)));
  QTest::mouseMove(handle(), probe->mapTo(&window(), QPoint(6, 6)));
  // A cancel sent by hand ends the press for this view, so later mouse events of the same press
  // are not delivered to it.
  probe->sendTouch(TouchPhase::Cancelled, QPointF(6, 6));
  // The press has ended with the cancel: its later moves and release go nowhere.
  QTest::mouseMove(handle(), probe->mapTo(&window(), QPoint(7, 7)));
  QTest::mouseRelease(handle(), Qt::LeftButton, {}, probe->mapTo(&window(), QPoint(7, 7)));
  EXPECT_EQ(seen, (QList<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Cancelled}));
  // A view hidden under the finger cancels the touch it was following.
  seen.clear();
  QTest::mousePress(handle(), Qt::LeftButton, {}, probe->mapTo(&window(), QPoint(5, 5)));
  probe->hide();
  // The release position no longer matters here, because the hidden view has already had its
  // cancel.
  QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(seen, (QList<TouchPhase>{TouchPhase::Began, TouchPhase::Cancelled}));
}

// ---------------------------------------------------------------- strokes

TEST_F(GestureTest, StrokesGiveTheirPattern) {
  // The message for strokes of one to three points. "1236547895" touches ten spots but only nine
  // distinct points, and "a12369" records nothing because its press starts outside every point.
  const QString kShort = QStringLiteral("最少连接4个点，请重新输入");
  struct Case {
    const char* name;
    const char* path;
    const char* pattern;  // the first entry recorded, "" for none
    // The error label's text after the stroke, empty when there is none.
    QString error;
  } cases[] = {
      {"in touch order", "12369", "12369", ""},
      {"skipped points are not filled in", "1397", "1397", ""},
      {"gaps between points add nothing", "1a2b56", "1256", ""},
      {"just outside a point", "5c6987", "56987", ""},
      {"a touch starting outside is ignored whole", "a12369", "", ""},
      {"fewer than four points", "123", "", kShort},
      {"one point", "5", "", kShort},
      {"a touched point passed again counts once", "1232145", "12345", ""},
      {"all nine points", "1236547895", "123654789", ""},
  };
  // Each case opens a new set-mode screen, so g->pw holds what one stroke recorded as the first
  // entry.
  for (const auto& c : cases) {
    open(true);
    draw(QString::fromLatin1(c.path));
    EXPECT_EQ(g->pw, QString::fromLatin1(c.pattern)) << c.name;
    EXPECT_EQ(error(), c.error) << c.name;
    // The prompt switches to the repeat request only when a first entry was recorded.
    EXPECT_EQ(prompt(), *c.pattern ? "请再次输入手势密码" : "请绘制手势密码") << c.name;
    // The stroke is over: nothing lit, the layers cleared.
    EXPECT_EQ(litPoints(), "") << c.name;
    EXPECT_TRUE(g->selectedButtons.isEmpty()) << c.name;
    EXPECT_FALSE(g->drawFlag) << c.name;
    EXPECT_TRUE(g->lineimageView->image().isNull()) << c.name;
    EXPECT_TRUE(g->dianimageView->image().isNull()) << c.name;
  }
}

TEST_F(GestureTest, StrokeInProgressDrawsTheTrailToTheFingerAndRingsOnPoints) {
  open(true);
  press('1');
  move('a');
  move('2');
  move('b');  // the finger rests between points 2 and 5
  EXPECT_TRUE(g->drawFlag);
  EXPECT_EQ(litPoints(), "12");
  EXPECT_EQ(g->currentPattern(), "12");
  // Point 3 is not yet touched, so both layers must be empty at its centre.
  const QPointF c1 = spot('1'), c2 = spot('2'), c3 = spot('3'), finger = spot('b');
  const QColor red(255, 0, 0), white(255, 255, 255);
  // The trail: from point 1 through point 2 on to the finger, 7 points wide.
  EXPECT_EQ(pixel(g->lineimageView, (c1 + c2) / 2), red);
  EXPECT_EQ(pixel(g->lineimageView, (c1 + c2) / 2 + QPointF(0, 3)), red);
  EXPECT_EQ(pixel(g->lineimageView, (c1 + c2) / 2 + QPointF(0, 5)).alpha(), 0);
  EXPECT_EQ(pixel(g->lineimageView, (c2 + finger) / 2), red);
  EXPECT_EQ(pixel(g->lineimageView, c3).alpha(), 0);
  // The rings: white, 16 points across, on the touched points only.
  EXPECT_EQ(pixel(g->dianimageView, c1), white);
  // A ring 16 across has radius 8, so 7 right of point 2's centre is white and 9 right is clear.
  EXPECT_EQ(pixel(g->dianimageView, c2 + QPointF(7, 0)), white);
  EXPECT_EQ(pixel(g->dianimageView, c2 + QPointF(9, 0)).alpha(), 0);
  EXPECT_EQ(pixel(g->dianimageView, c3).alpha(), 0);
  // Pictures at the screen scale, the size of the drawing area.
  const int scale = Settings::instance().screen().scale;
  EXPECT_EQ(g->lineimageView->image().size(), g->imageView->size() * scale);
  EXPECT_EQ(g->lineimageView->image().devicePixelRatio(), scale);
  // The layers follow every move.
  move('3');
  EXPECT_EQ(litPoints(), "123");
  EXPECT_EQ(pixel(g->dianimageView, c3), white);
  // Releasing after only three points gives the too-short error rather than a miss.
  release('3');
  EXPECT_EQ(error(), "最少连接4个点，请重新输入");
}

TEST_F(GestureTest, LostTouchResetsTheStrokeWithoutEvaluatingIt) {
  struct Case {
    const char* name;
    std::function<void()> lose;
  } cases[] = {
      {"cancelled", [this] { g->view()->sendTouch(TouchPhase::Cancelled, spot('6')); }},
      {"window deactivated",
       [this] {
         // The deactivation is sent straight to the window, as the platform does when the window
         // loses focus.
         QEvent e(QEvent::WindowDeactivate);
         QCoreApplication::sendEvent(&window(), &e);
       }},
      {"screen covered",
       [this] {
         // Pushing a screen over the gesture screen and popping it at once is enough to lose the
         // stroke.
         g->navigationController()->pushViewController(new NamedScreen("Cover", "Cover"), false);
         g->navigationController()->popViewControllerAnimated(false);
       }},
  };
  for (const auto& c : cases) {
    // Each way of losing the touch is checked in both modes.
    for (bool set : {true, false}) {
      setStore(loggedInStore());
      open(set);
      press('1');
      move('2');
      move('3');
      move('6');
      // The finger is still down on point 6, so the loss alone must clear the points and both
      // layers before any release.
      c.lose();
      EXPECT_EQ(litPoints(), "") << c.name;
      EXPECT_FALSE(g->drawFlag) << c.name;
      EXPECT_TRUE(g->lineimageView->image().isNull()) << c.name;
      EXPECT_TRUE(g->dianimageView->image().isNull()) << c.name;
      // The release after the loss is not evaluated: no pattern is recorded, and no error or
      // preview appears.
      release('6');
      EXPECT_EQ(g->pw, "") << c.name;
      EXPECT_EQ(error(), "") << c.name;
      EXPECT_EQ(previewPoints(), "") << c.name;
      // Not a miss: the next wrong pattern still leaves two tries; a new
      // stroke is taken as usual.
      draw("1236");
      // In set mode the stroke is taken as a first entry. In verify mode "1236" differs from the
      // stored "14789", so it is the first miss and two tries remain.
      if (set)
        EXPECT_EQ(g->pw, "1236") << c.name;
      else
        EXPECT_EQ(error(), "手势错误，还可以再输入2次") << c.name;
    }
  }
}

// ---------------------------------------------------------------- layout

TEST_F(GestureTest, LayoutFollowsTheScreen) {
  struct Case {
    const char* profile;
    QRectF first, last;  // points 1 and 9 in the drawing area
    double infoY, errorY, previewY, buttonsY;
  } cases[] = {
      {"320x480@2", {45, 130, 50, 50}, {225, 270, 50, 50}, 60, 90, 0, 420},
      {"320x568@2", {45, 140, 50, 50}, {225, 300, 50, 50}, 70, 110, 10, 500},
      {"375x667@2", {72.5, 160, 50, 50}, {252.5, 340, 50, 50}, 70, 110, 10, 500},
  };
  for (const auto& c : cases) {
    // The profile is width by height at a scale. The window is rebuilt so the screen lays out at
    // the new size.
    Settings::instance().setScreen(ScreenProfile::parse(c.profile));
    Window::reset();
    window().makeKeyAndVisible();
    open(false);
    // The drawing area and both layers cover everything below the 64-point bar.
    const double W = screen::width(), H = screen::height();
    EXPECT_EQ(g->imageView->frame(), QRectF(0, 64, W, H - 64)) << c.profile;
    EXPECT_EQ(g->imageView->backgroundColor(), QColor(241, 240, 237)) << c.profile;
    EXPECT_EQ(g->lineimageView->frame(), QRectF(0, 64, W, H - 64)) << c.profile;
    EXPECT_EQ(g->dianimageView->frame(), QRectF(0, 64, W, H - 64)) << c.profile;
    // On the 320-wide profiles the columns sit at x 45, 135 and 225; on the 375-wide one at 72.5,
    // 162.5 and 252.5, so 90 apart. Rows step 70 on 320x480 (130 to 270) and 80 on the taller
    // profiles. x may be off by half a point, but y must be exact.
    EXPECT_NEAR(g->buttonArray[0]->frame().x(), c.first.x(), 0.5) << c.profile;
    EXPECT_EQ(g->buttonArray[0]->frame().y(), c.first.y()) << c.profile;
    EXPECT_NEAR(g->buttonArray[8]->frame().x(), c.last.x(), 0.5) << c.profile;
    EXPECT_EQ(g->buttonArray[8]->frame().y(), c.last.y()) << c.profile;
    EXPECT_EQ(g->buttonArray[8]->frame().size(), QSizeF(50, 50)) << c.profile;
    EXPECT_EQ(g->infolabel->frame(), QRectF(0, c.infoY, W, 20)) << c.profile;
    EXPECT_EQ(g->errorlabel->frame(), QRectF(0, c.errorY, W, 20)) << c.profile;
    // Frames land on whole pixels (x 157.5 is drawn at 158).
    auto px = [](QRectF r) { return QRectF(r.toRect()); };
    EXPECT_EQ(g->guidimageView->frame(), px(QRectF((W - 60) / 2, c.previewY, 60, 60))) << c.profile;
    // The preview dots are 6 across and 12 apart, from 15 to 39 inside the 60-wide preview.
    EXPECT_EQ(g->guidDots[0]->frame(), QRectF(15, 15, 6, 6)) << c.profile;
    EXPECT_EQ(g->guidDots[8]->frame(), QRectF(39, 39, 6, 6)) << c.profile;
    // The two text buttons sit side by side, 120 wide each, meeting at the centre line.
    EXPECT_EQ(g->forgetbtn->frame(), px(QRectF(W / 2 - 120, c.buttonsY, 120, 30))) << c.profile;
    EXPECT_EQ(g->changeuser->frame(), px(QRectF(W / 2, c.buttonsY, 120, 30))) << c.profile;
    // Strokes work at every size.
    draw("15963");
    // In verify mode, a stroke that is not the stored pattern counts as a miss at every size.
    EXPECT_EQ(error(), "手势错误，还可以再输入2次") << c.profile;
  }
  // Puts the screen profile back for the tests that follow.
  Settings::instance().reload();
}

// ---------------------------------------------------------------- verify mode

TEST_F(GestureTest, VerifyModeLooks) {
  open(false);
  EXPECT_EQ(g->titleLabel->text(), "手势登录");
  // Verify mode has no left button at all.
  EXPECT_FALSE(g->leftButton);
  EXPECT_FALSE(findButton(g->view(), "跳过"));
  EXPECT_TRUE(g->forgetbtn->isVisible());
  EXPECT_TRUE(g->changeuser->isVisible());
  EXPECT_EQ(prompt(), "请绘制手势密码");
  EXPECT_EQ(previewPoints(), "");
  EXPECT_TRUE(g->guidimageView->isVisible());
  EXPECT_EQ(g->guidimageView->imageName(), "");
}

TEST_F(GestureTest, ThreeWrongPatternsLeadToThePhoneNumberEntryAndComingBackGivesThreeFreshTries) {
  setStore(loggedInStore());
  open(false);
  auto* nav = g->navigationController();
  // "1235" is not the stored "14789", so it is a miss. The wrong pattern appears in the preview,
  // and the preview picture changes.
  draw("1235");
  EXPECT_EQ(error(), "手势错误，还可以再输入2次");
  EXPECT_EQ(previewPoints(), "1235");
  EXPECT_EQ(g->guidimageView->imageName(), "huizhi2_960");
  draw("123");  // too short: not a miss
  EXPECT_EQ(error(), "最少连接4个点，请重新输入");
  draw("9874");
  EXPECT_EQ(error(), "手势错误，还可以再输入1次");
  // The preview marks points, not their order, so "9874" shows as "4789".
  EXPECT_EQ(previewPoints(), "4789");
  EXPECT_EQ(visibleScreen(), g.data());
  // Whatever pw holds at the third miss is emptied when the phone number entry opens.
  g->pw = "1111";
  draw("98745");
  EXPECT_EQ(error(), "手势错误，还可以再输入0次");
  // The entry is pushed onto the gesture screen's own stack rather than replacing it.
  ASSERT_EQ(nav->viewControllers().size(), 2);
  auto* entry = visibleScreen();
  ASSERT_TRUE(screens::isOfClass(entry, "QZRegisterAndloginViewController"));
  EXPECT_TRUE(qobject_cast<QZRegisterAndloginViewController*>(entry)->isGuesture);
  EXPECT_EQ(g->pw, "");
  // The stored login and pattern stay; the session stays logged out.
  EXPECT_EQ(store(), loggedInStore());
  EXPECT_FALSE(config().isLogin);

  // Coming back resets the miss count and both labels, so three tries start again.
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(g->errortimes, 0);
  EXPECT_EQ(error(), "");
  EXPECT_EQ(prompt(), "请绘制手势密码");
  draw("1235");
  EXPECT_EQ(error(), "手势错误，还可以再输入2次");
  // The stored pattern logs in. The tab bar becomes the root, and the session takes the id and
  // pattern from the store.
  draw("14789");
  ASSERT_TRUE(tabBarRoot());
  EXPECT_TRUE(config().isLogin);
  EXPECT_EQ(config().userId, "42");
  EXPECT_EQ(config().userGesturepw, "14789");
}

// Both text buttons push the entry, but only the forgotten-pattern one sets isGuesture. Neither
// touches the store.
TEST_F(GestureTest, TextButtonsOpenThePhoneNumberEntry) {
  struct Case {
    const char* title;
    bool isGuesture;
  } cases[] = {{"忘记手势密码？", true}, {"使用其他账户登录", false}};
  for (const auto& c : cases) {
    setStore(loggedInStore());
    open(false);
    tap(findButton(g->view(), c.title));
    auto* entry = visibleScreen();
    ASSERT_TRUE(screens::isOfClass(entry, "QZRegisterAndloginViewController")) << c.title;
    EXPECT_EQ(qobject_cast<QZRegisterAndloginViewController*>(entry)->isGuesture, c.isGuesture) << c.title;
    EXPECT_EQ(g->navigationController()->viewControllers().size(), 2) << c.title;
    EXPECT_EQ(store(), loggedInStore()) << c.title;
  }
}

TEST_F(GestureTest, LaunchToVerifyToTabBar) {
  // With firstLaunch set and a stored login and pattern, the launch opens verify mode as the root
  // of a navigation stack while the session stays logged out.
  UserDefaults::standard().setBool("firstLaunch", true);
  setStore(loggedInStore("14789"));
  // Drops the session, so the launch builds it again from the store.
  GloablConfig::resetShared();
  launch();
  auto* nav = qobject_cast<NavigationController*>(window().rootViewController());
  ASSERT_TRUE(nav);
  g = qobject_cast<QZGesturePWViewController*>(nav->rootViewController());
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->isset);
  EXPECT_EQ(g->titleLabel->text(), "手势登录");
  EXPECT_FALSE(config().isLogin);
  draw("1478");
  EXPECT_EQ(error(), "手势错误，还可以再输入2次");
  EXPECT_FALSE(tabBarRoot());
  draw("14789");
  ASSERT_TRUE(tabBarRoot());
  // The new root is the delegate's own tab bar, on its first tab.
  EXPECT_EQ(tabBarRoot(), delegate().tabbar.data());
  EXPECT_EQ(tabBarRoot()->selectedIndex(), 0);
  EXPECT_TRUE(config().isLogin);
  EXPECT_EQ(config().userId, "42");
  settle();
  // The switch to the tab bar fades over 0.1.
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
  // Verifying the pattern writes nothing to the store.
  EXPECT_EQ(store(), loggedInStore("14789"));
}

// ---------------------------------------------------------------- set mode

TEST_F(GestureTest, SetModeLooks) {
  open(true);
  EXPECT_EQ(g->titleLabel->text(), "设置手势密码");
  ASSERT_TRUE(g->leftButton);
  EXPECT_EQ(g->leftButton->currentTitle(), "跳过");
  // The skip button is 34 square, near the top left.
  EXPECT_EQ(g->leftButton->frame(), QRectF(5, 25, 34, 34));
  EXPECT_FALSE(g->forgetbtn->isVisible());
  EXPECT_FALSE(g->changeuser->isVisible());
  EXPECT_EQ(prompt(), "请绘制手势密码");
}

TEST_F(GestureTest, SetModeConfirmation) {
  struct Case {
    const char* second;
    bool equal;
  } cases[] = {{"1236", true}, {"6321", false}, {"1235", false}, {"12365", false}};
  // The second entries are the same pattern, its reverse, one point changed and one point added.
  // Only the identical sequence matches.
  for (const auto& c : cases) {
    QVariantMap before{{"isLogin", "1"}, {"userId", "42"}, {"username", kPhone}, {"isGesture", "0"}};
    setStore(before);
    open(true);
    draw("1236");
    EXPECT_EQ(prompt(), "请再次输入手势密码");
    EXPECT_EQ(previewPoints(), "1236");
    EXPECT_EQ(g->guidimageView->imageName(), "huizhi2_960");
    draw("12");  // too short: the first entry is kept
    EXPECT_EQ(error(), "最少连接4个点，请重新输入");
    EXPECT_EQ(g->pw, "1236");
    // Nothing is stored until a second entry matches.
    EXPECT_EQ(store(), before);
    draw(QString::fromLatin1(c.second));
    if (c.equal) {
      EXPECT_TRUE(toasts().contains("设置成功")) << c.second;
      ASSERT_TRUE(tabBarRoot()) << c.second;
      settle();
      EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
      // A match turns the gesture on and records both the pattern and the number it belongs to,
      // taken from username.
      QVariantMap after = before;
      after.insert("isGesture", "1");
      after.insert("GESTUREPWD", "1236");
      after.insert("GESTUREPHONE", kPhone);
      EXPECT_EQ(store(), after);
      // The toast carries its picture and stays above the new root.
      auto boxes = HintView::visibleBoxes();
      ASSERT_EQ(boxes.size(), 1);
      auto* pic = boxes[0]->findChild<ImageView*>();
      ASSERT_TRUE(pic);
      EXPECT_EQ(pic->imageName(), "pop_r01");
      const auto stack = window().children();
      EXPECT_GT(stack.indexOf(boxes[0]), stack.indexOf(tabBarRoot()->view()));
      // The toast is gone 2000 later.
      advance(2000);
      EXPECT_TRUE(toasts().isEmpty());
    } else {
      // A mismatch drops the first entry and changes the prompt, so two new entries are needed.
      EXPECT_EQ(error(), "两遍输入不一样哦") << c.second;
      EXPECT_EQ(g->pw, "") << c.second;
      EXPECT_EQ(prompt(), "为了保护您的账户，请绘制手势密码") << c.second;
      EXPECT_EQ(previewPoints(), "") << c.second;
      EXPECT_EQ(store(), before) << c.second;
      // Two new entries are needed.
      draw(QString::fromLatin1(c.second));
      EXPECT_EQ(prompt(), "请再次输入手势密码") << c.second;
      EXPECT_EQ(g->pw, QString::fromLatin1(c.second));
      EXPECT_EQ(store(), before) << c.second;
      draw(QString::fromLatin1(c.second));
      ASSERT_TRUE(tabBarRoot()) << c.second;
      EXPECT_EQ(store().value("GESTUREPWD"), QString::fromLatin1(c.second));
    }
  }
}

TEST_F(GestureTest, SkipRecordsTheNumberAndTheNextLaunchGoesToTheTabBar) {
  setStore(loggedInStore("14789"));
  QVariantMap s = store();
  // The stored gesture belongs to another number before the skip.
  s.insert("GESTUREPHONE", sandbox::kLiMobile);
  setStore(s);
  open(true);
  // Skip turns the gesture off, removes the stored pattern and records kPhone, the logged-in
  // username, as GESTUREPHONE.
  tap(g->leftButton);
  ASSERT_TRUE(tabBarRoot());
  settle();
  EXPECT_DOUBLE_EQ(window().lastFadeDuration(), 0.1);
  QVariantMap expected = loggedInStore();
  expected.insert("isGesture", "0");
  expected.remove("GESTUREPWD");
  EXPECT_EQ(store(), expected);

  // With the gesture off, the next launch leaves out the gesture screen and reaches the tab bar
  // logged in.
  UserDefaults::standard().setBool("firstLaunch", true);
  GloablConfig::resetShared();
  launch();
  ASSERT_TRUE(tabBarRoot());
  EXPECT_TRUE(config().isLogin);
  EXPECT_EQ(config().userId, "42");
}

// Opened from the switch, the screen has no skip button. A confirmed pattern pops back to the
// screen below instead of replacing the root.
TEST_F(GestureTest, FromTheSwitchPopsBack) {
  QVariantMap before{{"isLogin", "1"}, {"userId", "42"}, {"username", kPhone}, {"isGesture", "0"}};
  setStore(before);
  auto* nav = showInStack(new NamedScreen("Settings", "安全设置"));
  g = make(true, true);
  nav->pushViewController(g, false);
  EXPECT_EQ(g->titleLabel->text(), "设置手势密码");
  EXPECT_FALSE(g->leftButton);
  EXPECT_FALSE(findButton(g->view(), "跳过"));
  draw("7415");
  draw("7415");
  // The root stays the settings stack, now back to a single screen.
  EXPECT_EQ(window().rootViewController(), nav);
  EXPECT_EQ(nav->viewControllers().size(), 1);
  EXPECT_TRUE(toasts().contains("设置成功"));
  EXPECT_EQ(store().value("GESTUREPWD"), "7415");
  EXPECT_EQ(store().value("isGesture"), "1");
  EXPECT_EQ(store().value("GESTUREPHONE"), kPhone);
}
