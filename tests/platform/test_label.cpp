// The label keeps its laid-out text between paints: whatever changes after a
// paint (text, font, size, lines, alignment, wrapping), the next paint shows
// what a label made with the final settings shows.
#include <functional>

#include "platform/views/View.h"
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
