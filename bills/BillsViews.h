#pragma once
// Small pieces the bills and bank-card screens share: money texts of answer
// values, the one-button notice, and pushing a screen whose inputs are set.
#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>

#include "platform/foundation/Json.h"

class BaseViewController;
class QWidget;
namespace lumo {
class View;
class Label;
class NavigationController;
}  // namespace lumo

namespace bills {

// Two decimals of an amount of an answer (a number or a numeric text), exact;
// empty when the value is missing, null or not a number.
QString moneyText(const lumo::JsonValue& amount);
// The full-width yen sign of the money texts, and the narrow one of the instalment rows.
inline const QString kYuan = QStringLiteral("￥");       // U+FFE5
inline const QString kNarrowYuan = QStringLiteral("¥");  // U+00A5

// A label of a row design: a view tag, a system font size, a colour.
lumo::Label* taggedLabel(QWidget* parent, const QRectF& frame, int tag, double points, const QColor& colour,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The one-button notice: the base screen's question dialog (core/QuestionDialog.h)
// with one theme-red button (default "知道了") over the screen's view, kept
// as the screen's `myAlertView`; the button removes the notice and then runs
// `onButton`.
lumo::View* showOneButtonNotice(BaseViewController* screen, const QString& text, std::function<void()> onButton = {},
                                const QString& buttonTitle = QStringLiteral("知道了"));

// Pushes a new screen, its inputs set, animated on the stack; without a stack
// the screen is discarded and nullptr answered.
BaseViewController* pushScreen(lumo::NavigationController* nav, BaseViewController* screen);

}  // namespace bills
