#pragma once
// The look shared by the forms (account, bank cards, the loan products and the
// store booking): white boxes of 44-point rows, a caption on the left of each
// row, a grey value or arrow on the right, and dividers from the captions'
// left edge to the right edge of the screen.
//
//   auto* form = formrows::box(64 + 10, 2, view());
//   formrows::caption(QStringLiteral("手机号"), 0, form);
//   formrows::divider(formrows::kRowHeight, form);
//   formrows::actionRow(QStringLiteral("关于我们"), formrows::kRowHeight, form, [this] { aboutbtn(); });
//
// Rows of another look (the application details' 14-point grey rows, the
// bank row's text arrow) keep their own makers.
#include <functional>

#include "platform/views/TextField.h"
#include "platform/views/View.h"

namespace formrows {

constexpr double kRowHeight = 44;

// A white box of `rows` rows across the screen at y.
lumo::View* box(double y, int rows, QWidget* parent, double rowHeight = kRowHeight);
// A row's caption at y, `width` points wide.
lumo::Label* caption(const QString& text, double y, QWidget* parent, double width = 75, double rowHeight = kRowHeight);
// A divider under the row that ends at y.
void divider(double y, QWidget* parent);
// A text field in the form's text colour, with a placeholder.
lumo::TextField* field(const QRectF& frame, QWidget* parent, const QString& placeholder);
// A grey value on the right of the row at y, ending `rightInset` points from
// the right edge.
lumo::Label* value(double y, QWidget* parent, double rightInset = 15, double rowHeight = kRowHeight);
// The grey arrow on the right of the row at y, ending `rightInset` points from
// the right edge.
lumo::ImageView* arrow(double y, QWidget* parent, double rightInset = 15, double rowHeight = kRowHeight);
// A row at y that does something when tapped: its caption, the grey arrow on
// the right, and a clear button over the whole row.
lumo::Button* actionRow(const QString& text, double y, QWidget* parent, std::function<void()> action,
                        double rowHeight = kRowHeight);

}  // namespace formrows
