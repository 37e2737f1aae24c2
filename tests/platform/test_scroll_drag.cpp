// A drag that begins on a view taking taps (a button, a picture with a tap)
// scrolls the scroll view it lies in, as on the phone: a press that moves
// past a few points becomes the scroll view's drag and the tap is cancelled;
// a press that stays put is a tap. The mouse goes through the window, so Qt's
// own routing (the pressed view keeps the mouse) is what is tested.
#include <functional>

#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

class ScrollDragTest : public WidgetTest {
 protected:
  void build() override {
    // A page that scrolls up and down, and holds a carousel that pages sideways.
    page = new ScrollView(QRectF(0, 64, 320, 400), root);
    page->setContentSize(QSizeF(320, 900));
    button = new Button(QRectF(15, 20, 290, 40), page->contentView());
    button->setOnTap([this](Button*) { ++taps; });
    disabled = new Button(QRectF(15, 70, 290, 40), page->contentView());
    disabled->setEnabled(false);
    disabled->setOnTap([this](Button*) { ++taps; });
    picture = new ImageView(QRectF(15, 120, 290, 40), page->contentView());
    picture->setOnTap([this] { ++taps; });
    carousel = new ScrollView(QRectF(0, 170, 320, 100), page->contentView());
    carousel->setContentSize(QSizeF(3 * 320, 100));
    carousel->setPagingEnabled(true);
    banner = new ImageView(QRectF(0, 0, 320, 100), carousel->contentView());
    banner->setOnTap([this] { ++taps; });
    // A page whose content fits: nothing around the button scrolls.
    fixed = new ScrollView(QRectF(0, 470, 320, 90), root);
    fixed->setContentSize(QSizeF(320, 90));
    fixedButton = new Button(QRectF(15, 20, 290, 40), fixed->contentView());
    fixedButton->setOnTap([this](Button*) { ++taps; });
  }
  void reset() {
    page->setContentOffset(QPointF(0, 0));
    carousel->setContentOffset(QPointF(0, 0));
    Scheduler::instance().advance(1000);
    taps = 0;
  }

  ScrollView *page = nullptr, *carousel = nullptr, *fixed = nullptr;
  Button *button = nullptr, *disabled = nullptr, *fixedButton = nullptr;
  ImageView *picture = nullptr, *banner = nullptr;
  int taps = 0;
};

TEST_F(ScrollDragTest, ADragFromAViewThatTakesTapsScrollsAndAStillPressTaps) {
  struct Case {
    const char* name;
    std::function<QWidget*()> view;
    QPointF by;  // from the view's centre; (0, 0) is a press that stays put
    double pageY, carouselX;
    int taps;
  } cases[] = {
      {"a still press on a button", [&] { return button; }, {0, 0}, 0, 0, 1},
      {"a press that moves within the slop", [&] { return button; }, {3, 2}, 0, 0, 1},
      {"a drag from a button", [&] { return button; }, {0, -100}, 100, 0, 0},
      {"a drag down from a button at the top", [&] { return button; }, {0, 100}, 0, 0, 0},
      {"a drag from a disabled button", [&] { return disabled; }, {0, -80}, 80, 0, 0},
      {"a still press on a picture with a tap", [&] { return picture; }, {0, 0}, 0, 0, 1},
      {"a drag from a picture with a tap", [&] { return picture; }, {0, -60}, 60, 0, 0},
      {"an upward drag on the carousel's picture", [&] { return banner; }, {10, -90}, 90, 0, 0},
      {"a sideways drag on the carousel's picture", [&] { return banner; }, {-200, 10}, 0, 320, 0},
      {"a drag from a button where nothing scrolls", [&] { return fixedButton; }, {0, -15}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // In the window's points: the view moves with the content, the finger does not.
    QWidget* v = c.view();
    const QPointF from = inWindow(v, QRectF(v->rect()).center());
    if (c.by.isNull())
      click(root, from);
    else
      drag(root, from, from + c.by);
    Scheduler::instance().advance(1000);  // a paging settle ends
    EXPECT_EQ(page->contentOffset().y(), c.pageY);
    EXPECT_EQ(carousel->contentOffset().x(), c.carouselX);
    EXPECT_EQ(taps, c.taps);
    EXPECT_FALSE(button->isHighlighted());
  }
}

TEST_F(ScrollDragTest, AButtonHighlightsUntilItsPressBecomesADrag) {
  // In the window's points: the button moves with the content, the finger does not.
  const QPointF from = inWindow(button, QRectF(button->rect()).center());
  press(root, from);
  EXPECT_TRUE(button->isHighlighted());
  moveTo(root, from + QPointF(0, -3));
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_EQ(page->contentOffset().y(), 0);
  moveTo(root, from + QPointF(0, -40));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(page->contentOffset().y(), 40);
  // Back where it began: the page follows the finger, and the press is no tap.
  moveTo(root, from);
  EXPECT_EQ(page->contentOffset().y(), 0);
  EXPECT_FALSE(button->isHighlighted());
  release(root, from);
  EXPECT_EQ(taps, 0);
  // The next press is a tap again.
  click(button, QRectF(button->rect()).center());
  EXPECT_EQ(taps, 1);
}

TEST_F(ScrollDragTest, ADragFromAButtonInARowScrollsTheTable) {
  auto* table = new TableView(QRectF(0, 0, 320, 300), root);
  int rowTaps = 0, selected = 0;
  table->registerCell("row", [&](TableViewCell* c) {
    auto* b = new Button(QRectF(0, 0, 320, 44), c);
    b->setTag(1002);
    b->setOnTap([&](Button*) { ++rowTaps; });
  });
  table->setNumberOfRows([](int) { return 50; });
  table->setCellForRow([](TableView* t, IndexPath) { return t->dequeueReusableCell("row"); });
  table->setOnDidSelect([&](IndexPath) { ++selected; });
  table->show();
  table->reloadData();
  table->raise();
  drag(table, QPointF(160, 200), QPointF(160, 80));
  Scheduler::instance().advance(1000);
  EXPECT_EQ(table->contentOffset().y(), 120);
  EXPECT_EQ(rowTaps, 0);
  EXPECT_EQ(selected, 0);
  click(table, QPointF(160, 200));
  EXPECT_EQ(rowTaps, 1);
}
