// The switch and the action sheet: callbacks for the customer's actions only.
#include <gtest/gtest.h>
#include <QTest>

#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Switch.h"
#include "platform/views/Window.h"

using namespace lumo;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window::reset();
    Window::instance().makeKeyAndVisible();
  }
  void TearDown() override {
    Window::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ControlsTest, TheSwitchCallsBackForTheCustomersToggleOnly) {
  auto* host = new View(QRectF(0, 0, 320, 100), &Window::instance());
  host->show();
  auto* s = new Switch(QPointF(250, 10), host);
  s->show();
  QList<bool> changes;
  s->setOnValueChanged([&](bool on) { changes << on; });
  s->setOn(true);
  EXPECT_TRUE(s->isOn());
  EXPECT_TRUE(changes.isEmpty());
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(20, 15));
  EXPECT_EQ(changes, QList<bool>{false});
  // A drag of the knob across toggles; one that ends on the same side does not.
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 15));
  QTest::mouseMove(s, QPoint(45, 15));
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(45, 15));
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(45, 15));
  QTest::mouseMove(s, QPoint(30, 15));
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(30, 15));
  EXPECT_EQ(changes, (QList<bool>{false, true}));
  s->setEnabled(false);
  s->customerToggle();
  EXPECT_TRUE(s->isOn());
  EXPECT_EQ(changes.size(), 2);
}

TEST_F(ControlsTest, TheActionSheetKeepsItsOrderAndAnswersOnce) {
  QList<int> answers;
  auto* sheet = ActionSheet::show(QString(), {"拍照", "从相册选择"}, "取消", [&](int i) { answers << i; });
  auto* noCancel = ActionSheet::show("标题", {"一"}, QString(), [&](int i) { answers << 10 + i; });
  ASSERT_EQ(ActionSheet::visibleSheets().size(), 2);
  EXPECT_EQ(ActionSheet::topSheet(), noCancel);
  EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
  noCancel->clickButton(0);
  EXPECT_EQ(ActionSheet::topSheet(), sheet);

  EXPECT_EQ(sheet->buttonTitles(), (QStringList{"拍照", "从相册选择", "取消"}));
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  // The cancel button sits lowest on the window, the others above it in order.
  const auto bottomOf = [&](int i) { return sheet->button(i)->mapTo(sheet, QPoint(0, 0)).y(); };
  EXPECT_LT(bottomOf(0), bottomOf(1));
  EXPECT_LT(bottomOf(1), bottomOf(2));
  // A tap on the dimmed window answers nothing; the customer's tap answers once.
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(answers, QList<int>{10});
  QTest::mouseClick(sheet->button(1), Qt::LeftButton);
  sheet->clickButton(2);
  EXPECT_EQ(answers, (QList<int>{10, 1}));
  EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
}
