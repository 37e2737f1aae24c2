#pragma once
// A phone-sized top-level view on display and the manual clock, for tests of
// single widgets; the customer's mouse goes through the window, so the event
// reaches whichever view is under it, as a real click does.
#include <gtest/gtest.h>
#include <QTest>
#include <QWindow>

#include "platform/foundation/Scheduler.h"
#include "platform/views/View.h"

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumo::Scheduler::instance().cancelAll();
    lumo::Scheduler::instance().setManual(true);
    root = new lumo::View(QRectF(0, 0, 320, 568), nullptr);
    build();
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  }
  void TearDown() override {
    delete root;
    lumo::Scheduler::instance().cancelAll();
    lumo::Scheduler::instance().setManual(false);
  }
  // Adds the widgets under test to root before it is shown.
  virtual void build() {}

  QWindow* window() const { return root->windowHandle(); }
  QPoint inWindow(QWidget* w, QPointF p) const { return w->mapTo(root, p.toPoint()); }
  void click(QWidget* w, QPointF p) { QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(w, p)); }
  void press(QWidget* w, QPointF p) { QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(w, p)); }
  void moveTo(QWidget* w, QPointF p) { QTest::mouseMove(window(), inWindow(w, p)); }
  void release(QWidget* w, QPointF p) { QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(w, p)); }
  // A press, four moves and a release.
  void drag(QWidget* w, QPointF from, QPointF to) {
    press(w, from);
    for (int i = 1; i <= 4; ++i) moveTo(w, from + (to - from) * i / 4.0);
    release(w, to);
  }

  lumo::View* root = nullptr;
};
