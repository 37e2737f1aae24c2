/*
 * Builds the outlined "取消" button through OutlinedButton, with the caller's title size and corner
 * radius.
 */
#include "components/CancelButton.h"

#include "core/OutlinedButton.h"

lumo::Button* CancelButton::make(const QRectF& frame, QWidget* parent, double titlePoints, double cornerRadius) {
  return OutlinedButton::make(frame, parent, QStringLiteral("取消"), titlePoints, cornerRadius);
}
