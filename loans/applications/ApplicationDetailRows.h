#pragma once
// The pieces the application details share: rows of caption and value and
// the two-line notice under the bar.
#include <QPointer>

#include "platform/views/View.h"

namespace applications {
// A white row at y with a caption on the left; answers the value label.
lumo::Label* addDetailRow(QWidget* parent, double y, const QString& caption);
// Two rows in a view of their own at y (so that the pair can be hidden).
lumo::View* addRowPair(QWidget* parent, double y, const QString& caption1, QPointer<lumo::Label>& value1,
                       const QString& caption2, QPointer<lumo::Label>& value2);
// A two-line 14-point text wrapped by character.
lumo::Label* addNotice(QWidget* parent, const QRectF& frame, const QColor& color, const QString& text = QString());
}  // namespace applications
