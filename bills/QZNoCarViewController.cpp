/*
 * Shows the page for a user with no bound bank card: a drawn card outline, a line of text, and a
 * button. The button opens a notice explaining how the first card gets bound. That notice is built
 * fresh on each tap as a full-screen overlay and is stored as the screen's myAlertView. Its button
 * hands dismissal to the base screen's alertLeftBtnPressed.
 */
#include "bills/QZNoCarViewController.h"

#include "platform/Screen.h"

using namespace lumo;

QZNoCarViewController::QZNoCarViewController(QObject* parent) : BaseViewController(parent) {
  setObjectName(QStringLiteral("QZNoCarViewController"));
  setHidesBottomBarWhenPushed(true);
}

QString QZNoCarViewController::noticeText() {
  return QStringLiteral("新用户在预约办理Vurav后即可完成首张默认银行卡的绑定哦");
}

void QZNoCarViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(237, 236, 233));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("我的银行卡"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  // The page's body: a card outline, a line of text and the one button.
  auto* card = new View(QRectF(w / 2 - 90, 120, 180, 110), view());
  card->setBackgroundColor(Qt::white);
  card->setCornerRadius(8);
  card->setBorder(rgb(215, 215, 215), 1);
  // The stripe and the chip are children of the card, so their frames are relative to its 180 by
  // 110 box.
  auto* stripe = new View(QRectF(0, 24, 180, 20), card);
  stripe->setBackgroundColor(rgb(215, 215, 215));
  auto* chip = new View(QRectF(18, 60, 34, 26), card);
  chip->setBackgroundColor(rgb(243, 169, 81));
  chip->setCornerRadius(4);
  auto* text = new Label(QRectF(20, 250, w - 40, 20), view());
  text->setText(QStringLiteral("您还没有绑定银行卡"));
  text->setAlignment(Qt::AlignCenter);
  text->setFont(fonts::system(15));
  text->setTextColor(rgb(102, 102, 102));
  auto* button = new Button(QRectF(30, 300, w - 60, 44), view());
  button->setTitle(QStringLiteral("如何绑定银行卡？"));
  button->setTitleColor(Qt::white);
  button->setTitleFont(fonts::system(16));
  button->setBackgroundColor(themeRed());
  button->setCornerRadius(4);
  // The tap goes through go(), which ignores the sender and builds the notice.
  button->setOnTap([this](Button* b) { go(b); });
  goButton = button;
}

void QZNoCarViewController::go(Button*) { makeTishi(); }

void QZNoCarViewController::makeTishi() {
  const double w = screen::width();
  const double h = screen::height();
  auto* overlay = new View(QRectF(0, 0, w, h), view());
  overlay->setBackgroundColor(Qt::transparent);
  myAlertView = overlay;
  auto* dim = new View(QRectF(0, 0, w, h), overlay);
  dim->setBackgroundColor(Qt::black);
  // Only the dim layer is translucent; the white box is a sibling above it, so it stays opaque.
  dim->setAlpha(0.3);
  // The box is centred horizontally, so for a 375-point screen x = 187.5 - 130 = 57.5.
  auto* box = new View(QRectF(w / 2 - 130, 220, 260, 140), overlay);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  auto* label = new Label(QRectF(20, 20, 220, 40), box);
  label->setFont(fonts::system(14));
  label->setTextColor(rgb(85, 85, 85));  // dark grey
  label->setAlignment(Qt::AlignCenter);
  // Up to three lines, broken at any character, since the notice text has no spaces to break at.
  label->setNumberOfLines(3);
  label->setWrapByCharacter(true);
  label->setText(noticeText());
  auto* ok = new Button(QRectF(30, 80, 200, 40), box);
  ok->setBackgroundColor(themeRed());
  ok->setBorder(themeRed(), 1);
  ok->setTitle(QStringLiteral("知道了"));
  ok->setTitleColor(Qt::white);
  ok->setTitleFont(fonts::system(14));
  // The button does not remove the overlay itself; it calls the base screen's alertLeftBtnPressed.
  ok->setOnTap([this](Button*) { alertLeftBtnPressed(); });
  overlay->show();
  // Raising the overlay puts it above everything already on the screen's view, including the
  // button that opened it.
  overlay->raise();
}
