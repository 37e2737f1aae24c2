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

// A label of more than one line keeps the text's line breaks ("\n", "\r\n"
// and "\r"): each line is drawn where a one-line label of that line's text
// alone, placed at that line's pitch, draws it; empty lines take their room.
// A one-line label draws its text on one line.
TEST(LabelFitTest, ALabelOfManyLinesKeepsTheTextsLineBreaks) {
  const QFont font = fonts::system(14);
  const double pitch = Label::heightForText(QStringLiteral("一"), font, 300);
  struct Case {
    const char* name;
    QString text;
    int lines;
    QStringList shown;  // the lines drawn; the last one cut ends with "…"
  } cases[] = {
      {"paragraphs and a list",
       QStringLiteral("您的申请已受理，谢谢。\n\n请留意短信通知。\n- 列表一\n- 列表二"),
       0,
       {"您的申请已受理，谢谢。", "", "请留意短信通知。", "- 列表一", "- 列表二"}},
      {"breaks of another system", QStringLiteral("第一行\r\n第二行\r第三行"), 0, {"第一行", "第二行", "第三行"}},
      {"a line limit", QStringLiteral("第一行\n第二行\n第三行"), 2, {"第一行", "第二行…"}},
      {"one line", QStringLiteral("第一行\n第二行"), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF frame(0, 0, 300, 6 * pitch);
    std::unique_ptr<Label> l(label(frame, c.text, 14, c.lines));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (c.shown.isEmpty()) {
      EXPECT_EQ(l->shownLineCount(), 1);
      continue;
    }
    EXPECT_EQ(l->shownLineCount(), c.shown.size());
    if (c.lines == 0) {
      EXPECT_EQ(Label::heightForText(c.text, font, 300), c.shown.size() * pitch);
      EXPECT_TRUE(l->showsWholeText());
    }
    // The same lines drawn by one-line labels, one a line (each as high as
    // two lines, so that none cuts what its glyphs draw below its pitch).
    View expected(frame, nullptr);
    for (int i = 0; i < c.shown.size(); ++i) {
      auto* line = new Label(QRectF(0, i * pitch, 300, 2 * pitch), &expected);
      line->setFont(font);
      line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      line->setText(c.shown[i]);
    }
    EXPECT_TRUE(rendered(l.get()) == rendered(&expected));
  }
}
