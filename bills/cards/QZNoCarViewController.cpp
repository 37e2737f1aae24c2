/*
 * Shows the page for a customer with no bound bank card: a drawn card outline, one line of text
 * and a button that opens a one-button notice with noticeText(). The notice's button goes back
 * through the base screen's alertLeftBtnPressed(), so the screen keeps no state beyond the button
 * pointer.
 */
#include "bills/cards/QZNoCarViewController.h"

#include "bills/BillsViews.h"
#include "components/SubmitButton.h"
#include "platform/views/Screen.h"

using namespace lumo;

QZNoCarViewController::QZNoCarViewController(QObject* parent) : BaseViewController(parent) {
  // Hides the bottom bar while this screen is pushed.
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
  // The stripe and chip are children of the 180 by 110 outline, so their frames are measured from
  // its corner, not from the screen.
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
  auto* button = SubmitButton::make(QRectF(30, 300, w - 60, 44), view(), QStringLiteral("如何绑定银行卡？"), 16);
  button->setOnTap([this](Button* b) { go(b); });
  // goButton is a QPointer, so it turns null once the button is destroyed.
  goButton = button;
}

// The sender is ignored, so go() may be called with null and does the same thing.
void QZNoCarViewController::go(Button*) { makeTishi(); }

void QZNoCarViewController::makeTishi() {
  // The notice's button is the base screen's: it removes the notice whole.
  bills::showOneButtonNotice(this, noticeText(), [this] { alertLeftBtnPressed(); });
}
