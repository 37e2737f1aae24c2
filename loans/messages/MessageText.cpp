#include "loans/messages/MessageText.h"

#include "platform/views/Screen.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

using namespace lumo;

namespace messagetext {

namespace {
constexpr double kBarHeight = 64;
constexpr double kMargin = 18;
// The text block's top in the screen.
constexpr double kTextTop = 106;
}  // namespace

ScrollView* addPage(QWidget* host) {
  auto* page = new ScrollView(QRectF(0, kBarHeight, screen::width(), host->height() - kBarHeight), host);
  page->setBackgroundColor(Qt::white);
  page->setContentSize(QSizeF(screen::width(), 0));
  page->show();
  return page;
}

Label* addTextBlock(const QString& text, ScrollView* page) {
  const double width = screen::width() - 2 * kMargin;
  const double top = kTextTop - kBarHeight;
  auto* label = new Label(QRectF(kMargin, top, width, 20), page->contentView());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(text);
  label->setNumberOfLines(0);
  label->setFont(fonts::named(QStringLiteral("Arial"), 12));
  label->setTextColor(rgb(51, 51, 51));
  // Measured in the font it is drawn in, so that no line is cut off.
  const double h = Label::heightForText(text, label->font(), width);
  label->setFrame(QRectF(kMargin, top, width, h));
  label->show();
  page->setContentSize(QSizeF(screen::width(), top + h + kMargin));
  return label;
}

Label* addDateLabel(ScrollView* page) {
  auto* label = new Label(QRectF(kMargin, 76 - kBarHeight, screen::width() - 2 * kMargin, 20), page->contentView());
  label->setFont(fonts::named(QStringLiteral("Arial"), 12));
  label->setTextColor(rgb(153, 153, 153));
  label->show();
  return label;
}

}  // namespace messagetext
