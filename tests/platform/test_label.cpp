// The label keeps its laid-out text between paints: whatever changes after a
// paint (text, font, size, lines, alignment, wrapping), the next paint shows
// what a label made with the final settings shows.
#include <functional>

#include "platform/views/View.h"
#include "tests/common/TextCounting.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

class LabelTest : public WidgetTest {};

TEST_F(LabelTest, DrawsWhatItsSettingsSayAfterAnyChange) {
  const QString longText =
      QStringLiteral("申请已提交，请保持电话畅通，审核结果会以短信通知您 and some more words to wrap");
  struct Case {
    const char* name;
    std::function<void(Label*)> change;
  };
  const Case cases[] = {
      {"text", [](Label* l) { l->setText(QStringLiteral("已还清")); }},
      {"text emptied", [](Label* l) { l->setText(QString()); }},
      {"font", [](Label* l) { l->setFont(fonts::system(20, true)); }},
      {"width", [](Label* l) { l->setFrame(QRectF(10, 10, 120, 60)); }},
      {"height", [](Label* l) { l->setFrame(QRectF(10, 10, 200, 20)); }},
      {"lines", [](Label* l) { l->setNumberOfLines(0); }},
      {"alignment", [](Label* l) { l->setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"wrap by character",
       [](Label* l) {
         l->setNumberOfLines(0);
         l->setWrapByCharacter(true);
       }},
      {"colour", [](Label* l) { l->setTextColor(Qt::red); }},
      {"minimum font size", [](Label* l) { l->setMinimumFontSize(9); }},
  };
  auto make = [&](QWidget* parent) {
    auto* l = new Label(QRectF(10, 10, 200, 60), parent);
    l->setFont(fonts::system(14));
    l->setText(longText);
    l->setNumberOfLines(2);
    return l;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* changed = make(root);
    changed->grab();  // laid out and drawn once
    c.change(changed);
    Label* fresh = make(root);
    c.change(fresh);
    EXPECT_EQ(changed->grab().toImage(), fresh->grab().toImage());
    delete changed;
    delete fresh;
  }
}

// Tables and pages hold many labels: what a label keeps of its laid-out text
// is its own, no object beside it.
TEST_F(LabelTest, KeepsItsLaidOutTextWithoutAnObjectBesideIt) {
  auto* label = new Label(QRectF(10, 10, 200, 60), root);
  label->setText(QStringLiteral("已还清"));
  label->grab();
  EXPECT_TRUE(label->children().isEmpty());
}

namespace {

// A message's text, numbered clauses over and over, to a length.
QString clauses(qsizetype length) {
  QString text;
  for (int i = 0; text.size() < length; ++i)
    text += QStringLiteral("第%1条 借款人应按照合同约定的还款日及还款金额按时足额还款，还款日遇法定节假日不顺延。 ")
                .arg(i + 1);
  text.truncate(length);
  return text;
}

// A label of any number of lines as tall as its whole text, the way a page
// that scrolls holds a long message.
Label* wholeText(const QString& text, QWidget* parent) {
  auto* l = new Label(QRectF(18, 42, 284, 20), parent);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setNumberOfLines(0);
  l->setFont(fonts::named(QStringLiteral("Arial"), 12));
  l->setText(text);
  l->setFrame(QRectF(18, 42, 284, Label::heightForText(text, l->font(), 284)));
  return l;
}

}  // namespace

// A page that scrolls a long text paints the strip that comes into view: the
// label draws the lines in the area being painted, not the whole text, so a
// frame costs the same for a text a hundred times longer.
TEST_F(LabelTest, PaintsOnlyTheLinesInTheAreaBeingPainted) {
  Label* shorter = wholeText(clauses(2'000), root);
  Label* longer = wholeText(clauses(200'000), root);
  const int pitch = 15;  // about one line of "Arial" 12
  ASSERT_GT(longer->height(), 90 * shorter->height());
  struct Case {
    const char* name;
    QRect area;  // in the label
  } cases[] = {
      {"the first screen", QRect(0, 0, 284, 416)},
      {"a strip scrolled into view", QRect(0, 300, 284, 20)},
      {"one line", QRect(0, 200, 284, 1)},
      {"the middle of the shorter text", QRect(0, shorter->height() / 2, 284, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testpaint::TextCountingDevice forShorter(longer->size()), forLonger(longer->size());
    shorter->render(&forShorter, QPoint(), QRegion(c.area));
    longer->render(&forLonger, QPoint(), QRegion(c.area));
    EXPECT_GT(forLonger.texts(), 0);
    // The lines in the area and at most a few beside it.
    EXPECT_LE(forLonger.texts(), c.area.height() / pitch + 6);
    EXPECT_EQ(forLonger.texts(), forShorter.texts());
  }
  // Far down the longer text, a strip costs what a strip costs at its top.
  testpaint::TextCountingDevice top(longer->size()), deep(longer->size());
  longer->render(&top, QPoint(), QRegion(0, 0, 284, 60));
  longer->render(&deep, QPoint(), QRegion(0, longer->height() - 60, 284, 60));
  EXPECT_LE(deep.texts(), top.texts() + 1);
}

// Painting a part draws exactly the pixels of that part of the whole label:
// no line that reaches into the part is left out, however far its glyphs
// stand out of its line.
TEST_F(LabelTest, APaintedPartIsThatPartOfTheWholeLabel) {
  const QString mixed = clauses(3'000) + QStringLiteral(" ÅÉÎÕÜ ǺǼ gjpqy ") + clauses(500);
  Label* l = wholeText(mixed, root);
  const QImage whole = l->grab().toImage();
  const QRect parts[] = {QRect(0, 0, 284, 40), QRect(0, 7, 284, 3), QRect(0, 301, 284, 17),
                         QRect(0, l->height() - 33, 284, 33), QRect(100, 155, 50, 50)};
  for (const QRect& part : parts) {
    SCOPED_TRACE(
        QStringLiteral("%1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height()).toStdString());
    EXPECT_EQ(l->grab(part).toImage(), whole.copy(part));
  }
}
