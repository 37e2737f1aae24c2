/*
 * Maps instalment status codes to their display texts and builds the settlement choice panel in
 * one of two looks. Each look is a constant Layout record. make picks one and builds a hidden,
 * parentless dimmed cover holding a centred box with an optional title, a question, two action
 * buttons and a close button. It returns the pointers the caller needs to wire up the taps and to
 * show the cover.
 */
#include "bills/statements/BillPieces.h"

#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

namespace bills {

// Codes are matched exactly and case-sensitively. Any other text, including the empty text of a
// missing status, gives an empty string.
QString statusText(const QString& code) {
  if (code == QLatin1String("A0")) return QStringLiteral("待还款");
  if (code == QLatin1String("A1")) return QStringLiteral("预约代扣中");
  if (code == QLatin1String("A2")) return QStringLiteral("未还款");
  if (code == QLatin1String("A3")) return QStringLiteral("已还款");
  if (code == QLatin1String("A4")) return QStringLiteral("处理中");
  return {};
}

}  // namespace bills

namespace {

// What the two looks of the panel differ in; the box is 260 points wide,
// centred, 180 points from the top.
struct Layout {
  // Only the height varies between the looks; make fixes the box at 260 wide and 180 from the top.
  double boxHeight;
  // Null means no title label is made: make tests the pointer itself, not the text.
  const char* title;  // a bold line above the question, when given
  const char* question;
  QRectF questionFrame;
  double questionPoints;
  QColor questionColour;
  const char* online;
  QRectF onlineFrame;
  const char* withholding;
  QRectF withholdingFrame;
  double buttonRadius;
  // Becomes the withholding button's background; with transparent, only the red outline set in
  // make marks the button.
  QColor withholdingBackground;  // transparent: none
  QRectF closeFrame;
  double closePoints;
};

// Bill details look: a title above the question, buttons with corner radius 4, and the withholding
// button on white.
const Layout kBillDetails{200,
                          "提前结清",
                          "请选择结清方式",
                          QRectF(20, 40, 220, 36),
                          13,
                          rgb(102, 102, 102),
                          "在线还款结清",
                          QRectF(25, 84, 210, 40),
                          "预约银行代扣",
                          QRectF(25, 136, 210, 40),
                          4,
                          Qt::white,
                          QRectF(224, 4, 32, 32),
                          22};
// Plan detail look: with no title the question sits higher (y 30), and the box is 20 points
// shorter.
const Layout kPlanDetail{180,
                         nullptr,
                         "请选择提前结清的方式",
                         QRectF(20, 30, 220, 30),
                         17,
                         Qt::black,
                         "在线还款",
                         QRectF(30, 75, 200, 40),
                         "预约代扣",
                         QRectF(30, 125, 200, 40),
                         0,
                         Qt::transparent,
                         QRectF(225, 5, 30, 30),
                         15};

}  // namespace

SettlementChoicePanel SettlementChoicePanel::make(Look which) {
  const Layout& look = which == Look::BillDetails ? kBillDetails : kPlanDetail;
  const double w = screen::width(), h = screen::height();
  SettlementChoicePanel p;
  p.panel = new View(QRectF(0, 0, w, h), nullptr);
  p.panel->setBackgroundColor(rgb(0, 0, 0, 0.3));
  p.panel->setUserInteractionEnabled(true);
  // w / 2 - 130 centres the 260-point box; on a 375-point screen it starts at x 57.5.
  auto* box = new View(QRectF(w / 2 - 130, 180, 260, look.boxHeight), p.panel);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  if (look.title) {
    auto* title = new Label(QRectF(20, 14, 220, 24), box);
    title->setText(QString::fromUtf8(look.title));
    title->setFont(fonts::system(16, true));
    title->setTextColor(rgb(51, 51, 51));
    title->setAlignment(Qt::AlignCenter);
  }
  auto* question = new Label(look.questionFrame, box);
  question->setText(QString::fromUtf8(look.question));
  question->setFont(fonts::system(look.questionPoints));
  question->setTextColor(look.questionColour);
  question->setAlignment(Qt::AlignCenter);
  // Both action buttons share the 15-point font and the look's corner radius; only frame, title,
  // background and title colour differ.
  auto button = [box, &look](const QRectF& frame, const char* title, const QColor& background, const QColor& colour) {
    auto* b = new Button(frame, box);
    b->setBackgroundColor(background);
    b->setTitle(QString::fromUtf8(title));
    b->setTitleColor(colour);
    b->setTitleFont(fonts::system(15));
    b->setCornerRadius(look.buttonRadius);
    return b;
  };
  p.online = button(look.onlineFrame, look.online, themeRed(), Qt::white);
  p.withholding = button(look.withholdingFrame, look.withholding, look.withholdingBackground, themeRed());
  // The border is set in both looks, so the withholding button is always outlined in theme red,
  // over white or over nothing.
  p.withholding->setBorder(themeRed(), 1);
  p.close = new Button(look.closeFrame, box);
  p.close->setTitle(QStringLiteral("×"));
  p.close->setTitleColor(rgb(153, 153, 153));
  p.close->setTitleFont(fonts::system(look.closePoints));
  // Returned hidden and without a parent; the screen shows it by reparenting it into its view.
  p.panel->hide();
  return p;
}
