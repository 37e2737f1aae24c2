#pragma once
// The page of the message and notice details: below the bar, a view that
// scrolls and holds the date label and the text block, so that a text of any
// length reads to its end. The text block is a left-aligned label at (18, 106)
// of the screen (at the top of the page) across the screen less 18 points on
// each side, any number of lines, "Arial" 12, as high as its whole text
// measured in that same font for its width; the page's content ends 18 points
// below it.
#include <QString>

namespace lumo {
class Label;
class ScrollView;
}  // namespace lumo
class QWidget;

namespace messagetext {

// The page over the host's area below the bar.
lumo::ScrollView* addPage(QWidget* host);
// The date label at the top of the page.
lumo::Label* addDateLabel(lumo::ScrollView* page);
// The text block under the date; the page's content grows to hold it.
lumo::Label* addTextBlock(const QString& text, lumo::ScrollView* page);

}  // namespace messagetext
