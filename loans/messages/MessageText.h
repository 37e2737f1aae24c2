#pragma once
// The text block of the message and notice details: a left-aligned label at
// (18, 106) across the screen less 18 points on each side, any number of
// lines, "Arial" 12, as high as its text measured in that same font for its
// width (at most 1000 points).
#include <QString>

namespace lumo {
class Label;
}
class QWidget;

namespace messagetext {

constexpr double kMaxHeight = 1000;
lumo::Label* addTextBlock(const QString& text, QWidget* host);
// The block's date label above it.
lumo::Label* addDateLabel(QWidget* host);

}  // namespace messagetext
