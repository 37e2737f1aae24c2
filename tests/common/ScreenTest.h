#pragma once
// Fixture for screen tests: each test runs in a fresh program environment.
#include <gtest/gtest.h>

#include "platform/views/View.h"
#include "tests/common/AppEnvironment.h"

class ScreenTest : public ::testing::Test, public AppEnvironment {
 protected:
  void SetUp() override { ASSERT_TRUE(start()); }
  void TearDown() override { stop(); }

  template <typename T>
  T* visible() {
    return dynamic_cast<T*>(visibleScreen());
  }
};

// A view's frame in its window's coordinates.
inline QRectF windowFrame(const QWidget* w) { return QRectF(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A label that shows its whole text (at the font it is drawn in, within its
// width, line limit and height) and lies inside its window.
inline ::testing::AssertionResult showsWhole(const lumo::Label* l) {
  if (!l) return ::testing::AssertionFailure() << "no label";
  if (!l->showsWholeText())
    return ::testing::AssertionFailure() << "cut: \"" << l->text().toStdString() << "\" in " << l->width() << " pt at "
                                         << l->shownFont().pixelSize() << " px";
  if (!QRectF(l->window()->rect()).contains(windowFrame(l)))
    return ::testing::AssertionFailure() << "outside the window: \"" << l->text().toStdString() << "\"";
  return ::testing::AssertionSuccess();
}

// Two views on display that do not overlap.
inline ::testing::AssertionResult apart(const QWidget* a, const QWidget* b) {
  if (!a || !b) return ::testing::AssertionFailure() << "no view";
  if (windowFrame(a).intersected(windowFrame(b)).isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a->metaObject()->className() << " and " << b->metaObject()->className()
                                       << " overlap";
}
