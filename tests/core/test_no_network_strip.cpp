// The no-network strip: its look, one per screen, and the taps it keeps.
#include <gtest/gtest.h>
#include <QTest>

#include "core/NoNetworkStrip.h"
#include "platform/views/Screen.h"

using namespace lumo;

TEST(NoNetworkStripTest, OneStripPerScreenThatSwallowsTaps) {
  View root(QRectF(0, 0, screen::width(), screen::height()), nullptr);
  int tapped = 0;
  auto* under = new Button(QRectF(0, 64, 320, 100), &root);
  under->setOnTap([&](Button*) { ++tapped; });
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  NoNetworkStrip* strip = NoNetworkStrip::show(&root);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(NoNetworkStrip::show(&root), strip);  // never two at once
  EXPECT_EQ(root.findChildren<NoNetworkStrip*>().size(), 1);
  EXPECT_EQ(strip->frame(), QRectF(0, 64, screen::width(), 50));
  EXPECT_EQ(strip->backgroundColor(), rgb(0, 0, 0, 0.6));
  auto* picture = strip->findChild<ImageView*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->frame(), QRectF(10, 5, 40, 40));
  EXPECT_FALSE(picture->image().isNull());
  auto* label = strip->findChild<Label*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "网络请求失败，请检查您的网络设置");
  EXPECT_EQ(label->frame(), QRectF(60, 15, 240, 20));
  EXPECT_EQ(label->textColor(), QColor(Qt::white));

  // A tap on the strip stays there; below it the screen takes taps again.
  QWindow* win = root.windowHandle();
  QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(150, 90));
  EXPECT_EQ(tapped, 0);
  QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(150, 150));
  EXPECT_EQ(tapped, 1);

  NoNetworkStrip::remove(&root);
  EXPECT_EQ(NoNetworkStrip::shownIn(&root), nullptr);
  QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(150, 90));
  EXPECT_EQ(tapped, 2);
  NoNetworkStrip::remove(&root);  // none: nothing happens
  NoNetworkStrip::remove(nullptr);
  EXPECT_EQ(NoNetworkStrip::show(nullptr), nullptr);
}
