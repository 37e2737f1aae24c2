/*
 * Runs the 3x3 gesture lock. viewDidLoad builds a drawing area holding nine point buttons, two
 * transparent overlay views with the same frame as the area, a preview grid, and labels and
 * buttons; it also installs one touch handler on the view. Touches are shifted into area
 * coordinates and kept as stroke state: drawFlag, selectedButtons, and the start and end of the
 * line. Moves redraw both overlays. On touch end, outputSelectedButtons turns the stroke into a
 * digit pattern and either records it twice (set mode, first entry kept in pw) or compares it with
 * the stored pattern. Success leads to the tab bar or pops, and a third wrong try pushes the
 * phone-number entry.
 */
#include "account/gesture/QZGesturePWViewController.h"

#include <QPainter>
#include <QPainterPath>

#include "account/login/QZRegisterAndloginViewController.h"
#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "core/HintView.h"
#include "platform/foundation/Settings.h"
#include "platform/views/Window.h"

using namespace lumo;

namespace {
const QColor kAreaColor = rgb(241, 240, 237);
const QColor kRed(255, 0, 0);
const QColor kLightGrey(170, 170, 170);
// The side of each of the nine point buttons; the stroke's hit test uses their frames.
constexpr double kPointSize = 50;
constexpr double kLineWidth = 7;
constexpr double kDotDiameter = 8;
constexpr double kDotStroke = 8;
// The preview is 60 wide, and its dots start 12 apart.
constexpr double kGuidSize = 60;
constexpr double kGuidDot = 6;
constexpr double kGuidPitch = 12;
}  // namespace

QZGesturePWViewController::QZGesturePWViewController(QObject* parent) : BaseViewController(parent) {}

QZGesturePWViewController::~QZGesturePWViewController() {
  // The view outlives this part of the object for a moment; a touch cancelled
  // while it goes must not reach the screen.
  if (isViewLoaded()) view()->setTouchHandler({});
}

bool QZGesturePWViewController::isSmallScreen() const { return screen::isPixelMode(640, 960); }
bool QZGesturePWViewController::isTallSmallScreen() const { return screen::isPixelMode(640, 1136); }

// ---------------------------------------------------------------- building

void QZGesturePWViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A fresh load starts with no failed tries; viewWillAppear clears the count again on every
  // appearance.
  errortimes = 0;
  const double W = screen::width(), H = screen::height();
  const bool small = isSmallScreen();

  // Verify mode gets the plain login title. Set mode opened from a switch gets a plain title, and
  // other set mode goes through the override that also adds the skip button.
  if (!isset) {
    titilelabel(QStringLiteral("手势登录"));
  } else if (isfromSwitch) {
    titilelabel(QStringLiteral("设置手势密码"));
  } else {
    titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
        QStringLiteral("设置手势密码"), QString(), QString(), QString(), QString());
  }

  // The area starts 64 below the top; the touch handler subtracts this origin so hit tests use the
  // button frames directly.
  auto* area = new ImageView(QRectF(0, 64, W, H - 64), view());
  area->setBackgroundColor(kAreaColor);
  imageView = area;

  auto* info = new Label(QRectF(0, small ? 60 : 70, W, 20), area);
  info->setAlignment(Qt::AlignCenter);
  info->setTextColor(kLightGrey);
  info->setFont(fonts::system(16));
  infolabel = info;

  auto* error = new Label(QRectF(0, small ? 90 : 110, W, 20), area);
  error->setAlignment(Qt::AlignCenter);
  error->setTextColor(kRed);
  error->setFont(fonts::system(14));
  errorlabel = error;

  const double buttonsY = small ? 420 : 500;
  // The two buttons sit side by side, meeting at the centre: W/2-120 to W/2, then W/2 to W/2+120.
  auto* forget = new Button(QRectF(W / 2 - 120, buttonsY, 120, 30), view());
  forget->setTitle(QStringLiteral("忘记手势密码？"));
  forget->setTitleColor(kRed);
  forget->setTitleFont(fonts::system(12));
  forget->setOnTap([this](Button*) { forgetpasswordbtn(); });
  forgetbtn = forget;

  auto* other = new Button(QRectF(W / 2, buttonsY, 120, 30), view());
  other->setTitle(QStringLiteral("使用其他账户登录"));
  other->setTitleColor(kRed);
  other->setTitleFont(fonts::system(12));
  other->setOnTap([this](Button*) { changeuserbtn(); });
  changeuser = other;

  auto* guid = new ImageView(QRectF((W - kGuidSize) / 2, small ? 0 : 10, kGuidSize, kGuidSize), area);
  guidimageView = guid;

  // The preview dots come first, and createLockPoints needs imageView to exist. The overlays it
  // creates are siblings of the area with the same frame, so area coordinates also draw in place
  // on them.
  createFirstGuidLockPoints();
  createLockPoints();

  view()->setTouchHandler([this](TouchPhase phase, QPointF pos) {
    // Touches arrive in the screen's coordinates; the stroke works in the
    // drawing area's.
    const QPointF inArea = imageView ? pos - QPointF(imageView->pos()) : pos;
    switch (phase) {
      case TouchPhase::Began: touchesBegan(inArea); break;
      case TouchPhase::Moved: touchesMoved(inArea); break;
      case TouchPhase::Ended: touchesEnded(inArea); break;
      case TouchPhase::Cancelled: touchesCancelled(); break;
    }
  });
}

void QZGesturePWViewController::titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
    const QString& title, const QString&, const QString&, const QString&, const QString&) {
  titilelabel(title);
  // Without a navigation bar only the title is set and no skip button exists.
  if (!navigationView) return;
  auto* skip = new Button(QRectF(5, 25, 34, 34), navigationView);
  skip->setTitle(QStringLiteral("跳过"));
  skip->setTitleColor(Qt::white);
  skip->setTitleFont(fonts::named(QStringLiteral("Arial"), 15));
  skip->setContentAlignment(Qt::AlignRight | Qt::AlignVCenter);
  skip->setBackgroundColor(Qt::transparent);
  skip->setOnTap([this](Button* s) { leftBtnPressed(s); });
  leftButton = skip;
}

void QZGesturePWViewController::createFirstGuidLockPoints() {
  if (!guidimageView) return;
  // The dots are created only once. Later calls just reset all nine to the unlit image, so the
  // preview can be cleared many times.
  if (guidDots.isEmpty()) {
    const double inset = (kGuidSize - (2 * kGuidPitch + kGuidDot)) / 2;
    for (int i = 0; i < 9; ++i) {
      auto* dot = new ImageView(QRectF(inset + kGuidPitch * (i % 3), inset + kGuidPitch * (i / 3), kGuidDot, kGuidDot),
                                guidimageView);
      guidDots << dot;
    }
  }
  for (const auto& dot : guidDots)
    if (dot) dot->setImageNamed(QStringLiteral("small3_1"));
  guidimageView->show();
}

void QZGesturePWViewController::createGuidLockPoints() {
  if (!guidimageView) return;
  QList<int> shown;
  // Tag t lights dot t-1. For example, the stroke "1593" lights dots 0, 4, 8 and 2.
  for (const auto& b : selectedButtons)
    if (b) shown << b->tag();
  for (int i = 0; i < guidDots.size(); ++i)
    if (guidDots[i])
      guidDots[i]->setImageNamed(shown.contains(i + 1) ? QStringLiteral("small3_1.pre") : QStringLiteral("small3_1"));
  guidimageView->setImageNamed(QStringLiteral("huizhi2_960"));
  guidimageView->show();
}

void QZGesturePWViewController::createLockPoints() {
  if (!imageView) return;
  pointImage = images::named(QStringLiteral("3_0"));
  selectedImage = images::named(QStringLiteral("3_1"));
  const double W = screen::width(), H = screen::height();
  // Columns sit at (W-230)/2 + 90c, and three 50-wide buttons 90 apart span 230, so the grid is
  // centred. Rows sit at top + pitch*(r+1); with the defaults the rows are at 160, 250 and 340.
  double top = 70, pitch = 90;
  if (isTallSmallScreen()) {
    top = 60;
    pitch = 80;
  } else if (isSmallScreen()) {
    top = 60;
    pitch = 70;
  }
  buttonArray.clear();
  for (int i = 0; i < 9; ++i) {
    const int c = i % 3, r = i / 3;
    auto* b = new Button(QRectF((W - 230) / 2 + 90 * c, top + pitch * (r + 1), kPointSize, kPointSize), imageView);
    b->setImage(pointImage, Button::Normal);
    b->setImage(selectedImage, Button::Highlighted);
    // Tags 1 to 9 number the points row by row; currentPattern and the preview both rely on this.
    b->setTag(i + 1);
    // Disabled so that touches fall through to the view's handler; the stroke finds points with
    // pointAt instead.
    b->setUserInteractionEnabled(false);
    buttonArray << b;
  }
  auto* line = new ImageView(QRectF(0, 64, W, H - 64), view());
  line->setBackgroundColor(Qt::transparent);
  line->setUserInteractionEnabled(false);
  lineimageView = line;
  auto* dian = new ImageView(QRectF(0, 64, W, H - 64), view());
  dian->setBackgroundColor(Qt::transparent);
  dian->setUserInteractionEnabled(false);
  dianimageView = dian;
}

void QZGesturePWViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (infolabel) infolabel->setText(QStringLiteral("请绘制手势密码"));
  // Set mode hides the forget and other-account actions.
  if (isset) {
    if (forgetbtn) forgetbtn->hide();
    if (changeuser) changeuser->hide();
  }
  errortimes = 0;
  if (errorlabel) errorlabel->setText(QString());
}

// ---------------------------------------------------------------- the stroke

Button* QZGesturePWViewController::pointAt(QPointF pos) const {
  for (const auto& b : buttonArray) {
    if (!b) continue;
    const QRectF f = b->frame();
    // A half-open test: a point exactly on a button's right or bottom edge misses it. The first
    // button in buttonArray order wins.
    if (pos.x() >= f.left() && pos.x() < f.right() && pos.y() >= f.top() && pos.y() < f.bottom()) return b;
  }
  return nullptr;
}

QString QZGesturePWViewController::currentPattern() const {
  QString s;
  // Tags are single digits, so the text has one character per touched point.
  for (const auto& b : selectedButtons)
    if (b) s += QString::number(b->tag());
  return s;
}

void QZGesturePWViewController::touchesBegan(QPointF pos) {
  // A single touch at a time: a stroke left open by a lost touch goes unevaluated.
  if (drawFlag || !selectedButtons.isEmpty()) touchesCancelled();
  if (errorlabel) errorlabel->setText(QString());
  Button* b = pointAt(pos);
  // A touch that starts off every point opens no stroke; moves are then ignored because drawFlag
  // stays false.
  if (!b) return;
  lineStartPoint = b->frame().center();
  lineEndPoint = pos;
  drawFlag = true;
  selectedButtons << b;
  b->setImage(selectedImage, Button::Normal);
}

void QZGesturePWViewController::touchesMoved(QPointF pos) {
  if (!drawFlag) return;
  lineEndPoint = pos;
  // Only the current position is tested, so a fast move can pass a point without taking it.
  // Revisiting a point adds nothing.
  if (Button* b = pointAt(pos); b && !selectedButtons.contains(b)) {
    selectedButtons << b;
    b->setImage(selectedImage, Button::Normal);
  }
  // Both layers are repainted from scratch on each move.
  drawUnlockLine();
  drawUnlockdian();
}

void QZGesturePWViewController::touchesEnded(QPointF) {
  // Evaluation can replace the window's root, and then this object may be gone; endStroke runs
  // only if it survived.
  QPointer<QZGesturePWViewController> self(this);
  outputSelectedButtons();
  if (self) endStroke();
}

void QZGesturePWViewController::touchesCancelled() {
  // The stroke is abandoned without evaluation, and no try is counted.
  for (const auto& b : selectedButtons)
    if (b) b->setImage(pointImage, Button::Normal);
  endStroke();
}

void QZGesturePWViewController::endStroke() {
  drawFlag = false;
  if (lineimageView) lineimageView->setImage(QPixmap());
  if (dianimageView) dianimageView->setImage(QPixmap());
  selectedButtons.clear();
}

QPixmap QZGesturePWViewController::newLayerPicture() const {
  // The layer has the area's point size times the screen scale in pixels, with a matching device
  // pixel ratio, so painting uses points. For example, 320x416 at scale 2 gives 640x832 pixels.
  const int scale = Settings::instance().screen().scale;
  const QSizeF size = imageView ? QSizeF(imageView->size()) : QSizeF(screen::width(), screen::height() - 64);
  QImage img((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(Qt::transparent);
  return QPixmap::fromImage(img);
}

void QZGesturePWViewController::drawUnlockLine() {
  if (!lineimageView) return;
  QPixmap pm = newLayerPicture();
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(kRed, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The path starts at the first point's centre, passes through each selected centre (the first
    // twice, a zero-length segment) and ends at the finger.
    QPainterPath path(lineStartPoint);
    for (const auto& b : selectedButtons)
      if (b) path.lineTo(b->frame().center());
    path.lineTo(lineEndPoint);
    p.drawPath(path);
  }
  lineimageView->setImage(pm);
}

void QZGesturePWViewController::drawUnlockdian() {
  if (!dianimageView) return;
  QPixmap pm = newLayerPicture();
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, kDotStroke));
    p.setBrush(Qt::NoBrush);
    // A radius of 4 drawn with an 8-wide pen gives a solid white dot about 16 across.
    const double r = kDotDiameter / 2;
    for (const auto& b : selectedButtons)
      if (b) p.drawEllipse(b->frame().center(), r, r);
  }
  dianimageView->setImage(pm);
}

// ---------------------------------------------------------------- evaluating

void QZGesturePWViewController::outputSelectedButtons() {
  // An empty stroke, begun off every point, ends without a message.
  if (selectedButtons.isEmpty()) return;
  for (const auto& b : selectedButtons)
    if (b) b->setImage(pointImage, Button::Normal);
  const QString pattern = currentPattern();

  // A short stroke only shows the message: pw, errortimes and the preview stay as they were, so
  // neither entry of set mode is used up.
  if (pattern.size() < 4) {
    if (errorlabel) errorlabel->setText(QStringLiteral("最少连接4个点，请重新输入"));
    return;
  }

  GloablConfig* config = GloablConfig::shared();
  if (isset) {
    // The first valid entry is kept in pw and previewed; the next valid entry is compared with it.
    if (pw.isEmpty()) {
      pw = pattern;
      if (infolabel) infolabel->setText(QStringLiteral("请再次输入手势密码"));
      createGuidLockPoints();
      return;
    }
    if (pattern == pw) {
      HintView::show(QStringLiteral("设置成功"), QStringLiteral("pop_r01"), {});
      QVariantMap dic = config->getConfigDic();
      dic.insert(QStringLiteral("isGesture"), QStringLiteral("1"));
      dic.insert(QStringLiteral("GESTUREPWD"), pattern);
      // The pattern is tied to the stored username at the moment it is saved.
      dic.insert(QStringLiteral("GESTUREPHONE"), dic.value(QStringLiteral("username")).toString());
      config->saveConfigDic(dic);
      if (isfromSwitch) {
        if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
      } else {
        showTabBar();
      }
      return;
    }
    if (errorlabel) errorlabel->setText(QStringLiteral("两遍输入不一样哦"));
    // A mismatch drops the first entry, so the customer starts the two-entry sequence again.
    pw = QString();
    if (infolabel) infolabel->setText(QStringLiteral("为了保护您的账户，请绘制手势密码"));
    createFirstGuidLockPoints();
    return;
  }

  const QVariantMap dic = config->getConfigDic();
  // The stored pattern replaces the session copy only when the key exists; otherwise the
  // comparison uses whatever the session already held.
  if (dic.contains(QStringLiteral("GESTUREPWD")))
    config->userGesturepw = dic.value(QStringLiteral("GESTUREPWD")).toString();
  if (pattern == config->userGesturepw) {
    // Only the session is logged in here; the stored isLogin is not written.
    config->isLogin = true;
    config->userId = dic.value(QStringLiteral("userId")).toString();
    showTabBar();
    return;
  }
  createGuidLockPoints();
  ++errortimes;
  // The remaining count is 3 - errortimes: 2, then 1, then 0, after which the phone-number entry
  // is pushed.
  if (errorlabel) errorlabel->setText(QStringLiteral("手势错误，还可以再输入%1次").arg(3 - errortimes));
  if (errortimes >= 3) {
    pw = QString();
    showPhoneNumberEntry(true);
  }
}

void QZGesturePWViewController::showTabBar() {
  AppDelegate* app = AppDelegate::shared();
  if (!app) return;
  // Rebuilding the tab bar replaces this screen's stack, which is why touchesEnded guards with a
  // QPointer.
  app->inittabar();
  Window::instance().addFadeTransition(0.1);
}

void QZGesturePWViewController::showPhoneNumberEntry(bool forGesture) {
  auto* nav = navigationController();
  if (!nav) return;
  auto* entry = new QZRegisterAndloginViewController;
  // forgetpasswordbtn passes true and changeuserbtn passes false.
  entry->isGuesture = forGesture;
  nav->pushViewController(entry, true);
}

// ---------------------------------------------------------------- actions

void QZGesturePWViewController::leftBtnPressed(Button*) {
  GloablConfig* config = GloablConfig::shared();
  QVariantMap dic = config->getConfigDic();
  // Skipping records no pattern for this number. completeLogin later finds GESTUREPHONE matching
  // and no GESTUREPWD, so it keeps isGesture at "0".
  dic.insert(QStringLiteral("isGesture"), QStringLiteral("0"));
  dic.remove(QStringLiteral("GESTUREPWD"));
  dic.insert(QStringLiteral("GESTUREPHONE"), dic.value(QStringLiteral("username")).toString());
  config->saveConfigDic(dic);
  showTabBar();
}

void QZGesturePWViewController::forgetpasswordbtn() { showPhoneNumberEntry(true); }

void QZGesturePWViewController::changeuserbtn() { showPhoneNumberEntry(false); }
