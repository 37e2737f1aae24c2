// What a label shows of a text that does not fit, and a rounded picture.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>

#include "platform/views/TextField.h"
#include "platform/views/View.h"

using namespace lumo;

namespace {

QImage rendered(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  w->render(&img);
  return img;
}

Label* label(const QRectF& frame, const QString& text, double points, int lines = 1) {
  auto* l = new Label(frame, nullptr);
  l->setFont(fonts::system(points));
  l->setNumberOfLines(lines);
  l->setText(text);
  return l;
}

}  // namespace

TEST(LabelFitTest, ATooLongLineEndsWithAnEllipsis) {
  const QString text = QStringLiteral("北京市朝阳区建国路88号SOHO现代城2号楼1201室");
  std::unique_ptr<Label> l(label({0, 0, 120, 44}, text, 15));
  EXPECT_FALSE(l->showsWholeText());
  const QString elided = QFontMetricsF(l->font()).elidedText(text, Qt::ElideRight, 120);
  ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
  std::unique_ptr<Label> expected(label({0, 0, 120, 44}, elided, 15));
  EXPECT_EQ(rendered(l.get()), rendered(expected.get()));
  // A text that fits is drawn as it is.
  l->setText(QStringLiteral("北京市"));
  EXPECT_TRUE(l->showsWholeText());
}

TEST(LabelFitTest, AMinimumFontSizeShrinksTheTextUntilItShowsWhole) {
  struct Case {
    const char* text;
    int lines;
    double width;
    bool shrinks;
  } cases[] = {
      {"￥1234567.89", 1, 150, false},
      {"￥1234567.89", 1, 70, true},
      {"中国邮政储蓄银行   尾号1357", 1, 160, true},
      {"中国邮政储蓄银行   尾号1357", 2, 160, false},  // two lines fit first
      {"中国邮政储蓄银行中国邮政储蓄银行中国邮政储蓄银行   尾号1357", 2, 160, true},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    std::unique_ptr<Label> l(label({0, 0, c.width, 44}, text, 17, c.lines));
    const bool wholeAtFullSize = l->showsWholeText();
    l->setMinimumFontSize(9);
    EXPECT_TRUE(l->showsWholeText()) << c.text;
    EXPECT_EQ(wholeAtFullSize, !c.shrinks) << c.text;
    EXPECT_EQ(l->shownFont().pixelSize() < 17, c.shrinks) << c.text;
  }
  // Never below the minimum: then the end is cut.
  std::unique_ptr<Label> l(label({0, 0, 40, 44}, QStringLiteral("￥1234567.89"), 17));
  l->setMinimumFontSize(12);
  EXPECT_EQ(l->shownFont().pixelSize(), 12);
  EXPECT_FALSE(l->showsWholeText());
}

TEST(ImageViewTest, ARoundedViewClipsItsPictureInsideTheBorder) {
  QPixmap picture(66, 66);
  picture.fill(Qt::blue);
  View parent(QRectF(0, 0, 66, 66), nullptr);
  parent.setBackgroundColor(Qt::red);
  auto* v = new ImageView(QRectF(0, 0, 66, 66), &parent);
  v->setCornerRadius(33);
  v->setBorder(Qt::white, 2);
  v->setImage(picture);
  const QImage img = rendered(&parent);
  EXPECT_EQ(img.pixelColor(33, 33), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::red));  // outside the circle
  EXPECT_EQ(img.pixelColor(63, 63), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(33, 1), QColor(Qt::white));  // the border on top
}

// A field's placeholder counts as whole exactly when the field draws it as a
// much wider field does, uncut.
TEST(LabelFitTest, APlaceholderIsWholeExactlyWhenItIsDrawnUncut) {
  const QString hint = QStringLiteral("6-16位数字、字母或下划线");
  TextField wide(QRectF(0, 0, 400, 44), nullptr);
  wide.setPlaceholderText(hint);
  const QImage uncut = rendered(&wide);
  int wholeFrom = 0;
  for (int width = 120; width <= 260; ++width) {
    TextField f(QRectF(0, 0, width, 44), nullptr);
    f.setPlaceholderText(hint);
    const bool drawnWhole = rendered(&f) == uncut.copy(0, 0, width, 44);
    EXPECT_EQ(f.showsWholePlaceholder(), drawnWhole) << width;
    if (drawnWhole && !wholeFrom) wholeFrom = width;
  }
  EXPECT_GT(wholeFrom, 120);  // the range has both sides
  EXPECT_LT(wholeFrom, 260);
}
