// A view whose background covers it is declared opaque (nothing under it is
// painted), and what is on display stays right as its look changes.
#include <QApplication>
#include <QScreen>

#include "widget_fixture.h"

using namespace lumo;

namespace {
class OpaqueViewTest : public WidgetTest {
 protected:
  void build() override {
    root->setBackgroundColor(Qt::white);
    parent = new View(QRectF(0, 0, 200, 200), root);
    parent->setBackgroundColor(Qt::red);
    child = new View(QRectF(50, 50, 100, 100), parent);
  }
  // The colour on display (the window's backing store) in the child's middle.
  QColor shownInChild() {
    QApplication::processEvents();
    const QImage shown = root->screen()->grabWindow(root->winId()).toImage();
    const QPoint p = child->mapTo(root, QPoint(50, 50)) * shown.devicePixelRatio();
    return shown.pixelColor(p);
  }
  View* parent = nullptr;
  View* child = nullptr;
};
}  // namespace

TEST_F(OpaqueViewTest, OnlyAWholeOpaqueBackgroundCounts) {
  struct Case {
    const char* name;
    std::function<void(View*)> set;
    bool opaque;
  } cases[] = {
      {"none", [](View*) {}, false},
      {"opaque colour", [](View* v) { v->setBackgroundColor(Qt::blue); }, true},
      {"translucent colour", [](View* v) { v->setBackgroundColor(QColor(0, 0, 255, 128)); }, false},
      {"alpha below 1", [](View* v) { v->setBackgroundColor(Qt::blue), v->setAlpha(0.5); }, false},
      {"round corners", [](View* v) { v->setBackgroundColor(Qt::blue), v->setCornerRadius(4); }, false},
      {"border", [](View* v) { v->setBackgroundColor(Qt::blue), v->setBorder(Qt::black, 1); }, false},
      {"clear border", [](View* v) { v->setBackgroundColor(Qt::blue), v->setBorder(Qt::transparent, 1); }, true},
  };
  for (const auto& c : cases) {
    View v;
    c.set(&v);
    EXPECT_EQ(v.paintsOpaque(), c.opaque) << c.name;
    EXPECT_EQ(v.testAttribute(Qt::WA_OpaquePaintEvent), c.opaque) << c.name;
  }
}

TEST_F(OpaqueViewTest, WhatIsShownFollowsTheLookBothWays) {
  EXPECT_EQ(shownInChild(), QColor(Qt::red));
  child->setBackgroundColor(Qt::blue);
  EXPECT_EQ(shownInChild(), QColor(Qt::blue));
  // No longer opaque: what lies under it is painted again and shows through.
  child->setAlpha(0.5);
  const QColor half = shownInChild();
  EXPECT_NEAR(half.red(), 128, 2);
  EXPECT_NEAR(half.blue(), 127, 2);
  child->setAlpha(1);
  EXPECT_EQ(shownInChild(), QColor(Qt::blue));
  child->setBackgroundColor(Qt::transparent);
  EXPECT_EQ(shownInChild(), QColor(Qt::red));
}
