#pragma once
// Fixture for screen tests: each test runs in a fresh program environment.
#include <gtest/gtest.h>

#include "platform/views/TextField.h"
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

// A text field that shows its whole placeholder while it is empty (its typed
// text scrolls instead) and lies inside its window.
inline ::testing::AssertionResult showsWhole(const lumo::TextField* f) {
  if (!f) return ::testing::AssertionFailure() << "no field";
  if (f->text().isEmpty() && !f->showsWholePlaceholder())
    return ::testing::AssertionFailure() << "cut: \"" << f->placeholderText().toStdString() << "\" in " << f->width()
                                         << " pt";
  if (!QRectF(f->window()->rect()).contains(windowFrame(f)))
    return ::testing::AssertionFailure() << "outside the window: \"" << f->placeholderText().toStdString() << "\"";
  return ::testing::AssertionSuccess();
}

// Two views on display that do not overlap.
inline ::testing::AssertionResult apart(const QWidget* a, const QWidget* b) {
  if (!a || !b) return ::testing::AssertionFailure() << "no view";
  if (windowFrame(a).intersected(windowFrame(b)).isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a->metaObject()->className() << " and " << b->metaObject()->className()
                                       << " overlap";
}

// The views on display (hidden ones and labels without text left out) inside
// their common parent, no two of them overlapping.
inline ::testing::AssertionResult laidOutApart(const QList<QWidget*>& views) {
  QList<QWidget*> shown;
  for (QWidget* v : views) {
    auto* l = qobject_cast<lumo::Label*>(v);
    if (v && v->isVisible() && !(l && l->text().isEmpty())) shown << v;
  }
  for (int i = 0; i < shown.size(); ++i) {
    QWidget* parent = shown[i]->parentWidget();
    if (parent && !QRectF(parent->rect()).contains(QRectF(shown[i]->geometry())))
      return ::testing::AssertionFailure() << "view " << i << " passes the edge of its parent";
    for (int j = 0; j < i; ++j)
      if (!apart(shown[j], shown[i])) {
        auto text = [](QWidget* w) {
          auto* l = qobject_cast<lumo::Label*>(w);
          return l ? l->text().toStdString() : std::string(w->metaObject()->className());
        };
        return ::testing::AssertionFailure() << "\"" << text(shown[j]) << "\" and \"" << text(shown[i]) << "\" overlap";
      }
  }
  return ::testing::AssertionSuccess();
}
