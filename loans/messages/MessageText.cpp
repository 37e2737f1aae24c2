#include "loans/messages/MessageText.h"

#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

namespace messagetext {

Label* addTextBlock(const QString& text, QWidget* host) {
  const double width = screen::width() - 36;
  auto* label = new Label(QRectF(18, 106, width, 20), host);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(text);
  label->setNumberOfLines(0);
  label->setFont(fonts::named(QStringLiteral("Arial"), 12));
  label->setTextColor(rgb(51, 51, 51));
  // Measured in the font it is drawn in, so that no line is cut off.
  const double h = Label::heightForText(text, label->font(), width, kMaxHeight);
  label->setFrame(QRectF(18, 106, width, h));
  label->show();
  return label;
}

Label* addDateLabel(QWidget* host) {
  auto* label = new Label(QRectF(18, 76, screen::width() - 36, 20), host);
  label->setFont(fonts::named(QStringLiteral("Arial"), 12));
  label->setTextColor(rgb(153, 153, 153));
  return label;
}

}  // namespace messagetext
