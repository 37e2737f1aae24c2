#include "components/CancelButton.h"

#include "platform/views/View.h"

using namespace lumo;

Button* CancelButton::make(const QRectF& frame, QWidget* parent, double titlePoints, double cornerRadius) {
  auto* b = new Button(frame, parent);
  b->setTitle(QStringLiteral("取消"));
  b->setTitleColor(themeRed());
  b->setTitleFont(fonts::system(titlePoints));
  b->setBorder(themeRed(), 1);
  b->setCornerRadius(cornerRadius);
  return b;
}
