/*
 * Reads screen metrics from the settings' screen profile and runs a tree of screens, each building
 * its root view on first use and driven through will/did appearance callbacks. Containers (the
 * navigation stack and the tab bar) link children through m_parent and lay out only their one
 * visible child inside their own view. They forward beginAppearance/endAppearance to that child
 * through visibleChildren(). When the visible child changes, the outgoing begins to disappear,
 * then the incoming begins to appear, then the layout runs, then both end; this happens only while
 * the container itself is appearing or on display. A child's view is loaded at the size its
 * container's sizeForChild gives, so it lays out for the room it really gets.
 */
#include "platform/views/Screen.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/foundation/Settings.h"

namespace lumo {

namespace screen {
QSizeF bounds() {
  // The profile is read again on each call, so every metric follows a change of the setting.
  const auto p = Settings::instance().screen();
  return QSizeF(p.widthPoints, p.heightPoints);
}
double width() { return bounds().width(); }
double height() { return bounds().height(); }
QSize pixelMode() { return Settings::instance().screen().pixels(); }
// An exact match of both pixel dimensions.
bool isPixelMode(int w, int h) { return pixelMode() == QSize(w, h); }
}  // namespace screen

// ---------------------------------------------------------------- ViewController

ViewController::ViewController(QObject* parent) : QObject(parent) {}

// m_view is a guarded pointer: if the view was already destroyed with a parent widget, it reads as
// null and nothing is deleted twice.
ViewController::~ViewController() {
  if (m_view) {
    m_view->hide();
    delete m_view.data();
  }
}

// A subclass's loadView may leave no view, and a plain View takes its place. With a container, the
// frame from loadView is replaced by the size the container gives. If the view is later destroyed,
// the next call loads it again and viewDidLoad runs again.
View* ViewController::view() {
  if (!m_view) {
    loadView();
    if (!m_view) setView(new View);
    // For example, a 320x568 screen inside a tab bar whose bar shows gets 320x519 (568 minus the
    // 49-point bar) before viewDidLoad.
    if (m_parent) m_view->setFrame(QRectF(QPointF(0, 0), expectedViewSize()));
    viewDidLoad();
  }
  return m_view;
}

void ViewController::loadView() {
  auto* v = new View;
  v->setFrame(QRectF(QPointF(0, 0), screen::bounds()));
  v->setBackgroundColor(Qt::white);
  setView(v);
}

void ViewController::setView(View* v) { m_view = v; }

QSizeF ViewController::sizeForChild(const ViewController*) const { return expectedViewSize(); }

// A parent's sizeForChild may itself ask for the parent's expected size, so this walks up the
// chain until a controller without a parent answers with the screen bounds.
QSizeF ViewController::expectedViewSize() const { return m_parent ? m_parent->sizeForChild(this) : screen::bounds(); }

// The search starts at the parent, so a navigation controller gets the stack that encloses it
// rather than itself; the nearest match wins.
NavigationController* ViewController::navigationController() const {
  for (ViewController* p = m_parent; p; p = p->m_parent)
    if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = m_parent; p; p = p->m_parent)
    if (auto* tab = qobject_cast<TabBarController*>(p)) return tab;
  return nullptr;
}

// A second call to appear while appearing or on display does nothing, so nested containers cannot
// fire viewWillAppear twice. view() makes sure the view exists before the callback. Children are
// told after this controller, so the parent's will-callback always comes first.
void ViewController::beginAppearance(bool appearing, bool animated) {
  if (appearing) {
    if (m_appeared || m_appearing) return;
    view();
    m_appearing = true;
    viewWillAppear(animated);
  } else {
    if (!m_appeared && !m_appearing) return;
    viewWillDisappear(animated);
  }
  for (ViewController* c : visibleChildren())
    if (c) c->beginAppearance(appearing, animated);
}

// Appearing ends only after a matching begin set m_appearing; ending a disappearance clears both
// flags whatever state it came from.
void ViewController::endAppearance(bool appearing, bool animated) {
  if (appearing) {
    if (!m_appearing) return;
    m_appearing = false;
    m_appeared = true;
    viewDidAppear(animated);
  } else {
    if (!m_appeared && !m_appearing) return;
    m_appeared = false;
    m_appearing = false;
    viewDidDisappear(animated);
  }
  for (ViewController* c : visibleChildren())
    if (c) c->endAppearance(appearing, animated);
}

// ---------------------------------------------------------------- NavigationController

NavigationController::NavigationController(ViewController* root) {
  // The root becomes both the QObject child (deleted with the stack) and the m_parent used for the
  // size and container lookups; a null root leaves the stack empty.
  if (root) {
    root->setParent(this);
    root->m_parent = this;
    m_stack.append(root);
  }
}

NavigationController::~NavigationController() = default;

// The filter re-lays out the top screen when this view is resized; layoutTop here loads the top
// screen's view at once.
void NavigationController::loadView() {
  auto* v = new View;
  v->setFrame(QRectF(QPointF(0, 0), screen::bounds()));
  v->setBackgroundColor(Qt::white);
  v->installEventFilter(this);
  setView(v);
  layoutTop();
}

bool NavigationController::eventFilter(QObject* o, QEvent* e) {
  // The event first: the view's own destruction sends events through here
  // (Destroy, and whatever its children send on their way out), and then the
  // object is no longer a View: it is neither read as one nor laid out.
  if (e->type() != QEvent::Resize || !isViewLoaded()) return false;
  // view() cannot reload anything here, since a loaded view was checked just above.
  if (qobject_cast<View*>(o) && o == view()) layoutTop();
  return false;
}

QList<ViewController*> NavigationController::visibleChildren() const {
  if (auto* t = topViewController()) return {t};
  return {};
}

// Standing alone, the stack hands out its own current size, or the screen bounds before its view
// exists.
QSizeF NavigationController::sizeForChild(const ViewController*) const {
  // Every screen of the stack fills it; the stack's own size comes from its
  // container (the tab bar knows whether its bar shows for this stack).
  if (parentController()) return expectedViewSize();
  return isViewLoaded() ? QSizeF(m_view->size()) : screen::bounds();
}

// Entries are guarded pointers, so a screen deleted elsewhere simply drops out of this list.
QList<ViewController*> NavigationController::viewControllers() const {
  QList<ViewController*> l;
  for (const auto& p : m_stack)
    if (p) l << p.data();
  return l;
}

// The last entry still alive; deleted entries are skipped.
ViewController* NavigationController::topViewController() const {
  for (int i = m_stack.size() - 1; i >= 0; --i)
    if (m_stack[i]) return m_stack[i];
  return nullptr;
}

// Null when the stack is empty or its first screen has been deleted.
ViewController* NavigationController::rootViewController() const {
  return m_stack.isEmpty() ? nullptr : m_stack.first().data();
}

// The loop starts at 1, so the root's own flag never hides the bar. For example, [root, list,
// detail] with detail's flag set answers true.
bool NavigationController::wantsTabBarHidden() const {
  const auto list = viewControllers();
  for (int i = 1; i < list.size(); ++i)
    if (list[i]->hidesBottomBarWhenPushed()) return true;
  return false;
}

// Other screens are hidden without being loaded. The top screen is moved into this view, fills it
// and goes in front.
void NavigationController::layoutTop() {
  if (!isViewLoaded()) return;
  ViewController* top = topViewController();
  for (ViewController* vc : viewControllers()) {
    if (!vc->isViewLoaded()) continue;
    if (vc != top) vc->view()->hide();
  }
  if (top) {
    View* v = top->view();
    if (v->parentWidget() != view()) v->setParent(view());
    v->setGeometry(view()->rect());
    v->show();
    v->raise();
  }
}

// The outgoing begins to disappear before the incoming begins to appear, and both ends follow the
// layout. A leaving screen is discarded only after its viewDidDisappear. The tab bar is refreshed
// because the new top may change whether the bar shows.
void NavigationController::show(ViewController* incoming, ViewController* outgoing, bool animated,
                                bool outgoingLeaves) {
  const bool live = m_appeared || m_appearing;
  if (live && outgoing && outgoing != incoming) outgoing->beginAppearance(false, animated);
  if (live && incoming && incoming != outgoing) incoming->beginAppearance(true, animated);
  layoutTop();
  if (live && outgoing && outgoing != incoming) outgoing->endAppearance(false, animated);
  if (live && incoming && incoming != outgoing) incoming->endAppearance(true, animated);
  if (outgoingLeaves && outgoing && outgoing != incoming) discard(outgoing);
  if (auto* tab = tabBarController()) tab->updateBar();
}

// Cutting m_parent stops the screen from finding its containers. deleteLater defers deletion to
// the event loop, so a caller that holds the pointer (popViewControllerAnimated's return value)
// can still use it until then.
void NavigationController::discard(ViewController* vc) {
  if (!vc) return;
  vc->m_parent = nullptr;
  if (vc->isViewLoaded()) vc->view()->hide();
  vc->deleteLater();
}

void NavigationController::pushViewController(ViewController* vc, bool animated) {
  // Null and already-stacked screens are ignored.
  if (!vc || m_stack.contains(vc)) return;
  ViewController* outgoing = topViewController();
  vc->setParent(this);
  vc->m_parent = this;
  m_stack.append(vc);
  show(vc, outgoing, animated, false);
}

// Fewer than two live screens means only the root is left, and the root is never popped.
ViewController* NavigationController::popViewControllerAnimated(bool animated) {
  const auto list = viewControllers();
  if (list.size() < 2) return nullptr;
  ViewController* outgoing = list.last();
  m_stack.removeAll(outgoing);
  show(topViewController(), outgoing, animated, true);
  return outgoing;
}

// Only the top screen gets disappearance callbacks; the screens between are discarded silently.
// For example, with [A, B, C, D] and target B, D disappears and C is discarded.
void NavigationController::popToViewController(ViewController* target, bool animated) {
  const auto list = viewControllers();
  const int idx = list.indexOf(target);
  if (idx < 0 || idx == list.size() - 1) return;
  ViewController* outgoing = list.last();
  QList<ViewController*> removed = list.mid(idx + 1);
  for (ViewController* r : removed) m_stack.removeAll(r);
  show(target, outgoing, animated, true);
  for (ViewController* r : removed)
    if (r != outgoing) discard(r);
}

void NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (auto* root = rootViewController()) popToViewController(root, animated);
}

// Screens are tried from the root upwards.
bool NavigationController::popToFirst(const std::function<bool(ViewController*)>& match, bool animated) {
  for (ViewController* vc : viewControllers()) {
    if (match(vc)) {
      popToViewController(vc, animated);
      return true;
    }
  }
  return false;
}

// No animation. A screen kept in the new list is never discarded, even if it was the old top; the
// old screens missing from the new list are discarded.
void NavigationController::setViewControllers(const QList<ViewController*>& list) {
  ViewController* outgoing = topViewController();
  const auto old = viewControllers();
  m_stack.clear();
  for (ViewController* vc : list) {
    vc->setParent(this);
    vc->m_parent = this;
    m_stack.append(vc);
  }
  ViewController* incoming = topViewController();
  show(incoming, outgoing, false, !list.contains(outgoing));
  for (ViewController* o : old)
    if (!list.contains(o) && o != outgoing) discard(o);
}

// ---------------------------------------------------------------- TabBarController

namespace {
// One bar item. Its index is fixed when it is created, and the guarded owner pointer turns a tap
// after the owner is gone into nothing.
class TabItemView : public View {
 public:
  TabItemView(TabBarController* owner, int index, QWidget* parent) : View(parent), m_owner(owner), m_index(index) {
    setUserInteractionEnabled(true);
  }
  TabBarItem item;
  bool selected = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Without a selected image, the plain image shows for the selected state too.
    const QPixmap img = selected && !item.selectedImage.isNull() ? item.selectedImage : item.image;
    if (!img.isNull()) {
      QSizeF s = images::pointSize(img);
      // Fits within 30x30 without enlarging: 60x40 becomes 30x20, while 20x20 stays 20x20.
      s.scale(QSizeF(30, 30).boundedTo(s), Qt::KeepAspectRatio);
      p.drawPixmap(QRectF((width() - s.width()) / 2, 4, s.width(), s.height()), img, QRectF(img.rect()));
    }
    QFont f = fonts::system(10);
    QColor c = rgb(146, 146, 146);
    // Without a selected style, a selected title keeps the grey default.
    if (selected && item.hasSelectedStyle) {
      f = item.selectedTitleFont;
      c = item.selectedTitleColor;
    }
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 33, width(), 15), Qt::AlignCenter, item.title);
  }
  // Accepting the press makes the release come back to this item.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the item, after the finger slid off, is not a tap.
    if (rect().contains(e->position().toPoint()) && m_owner) m_owner->tapItem(m_index);
  }

 private:
  QPointer<TabBarController> m_owner;
  int m_index;
};
}  // namespace

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

// The bar is a child of this view with a half-point line along its top; updateBar builds the items
// and lays everything out.
void TabBarController::loadView() {
  auto* v = new View;
  v->setFrame(QRectF(QPointF(0, 0), screen::bounds()));
  v->setBackgroundColor(Qt::white);
  v->installEventFilter(this);
  m_bar = new View(v);
  m_bar->setBackgroundColor(rgb(247, 247, 247));
  auto* line = new View(QRectF(0, 0, screen::width(), 0.5), m_bar);
  line->setBackgroundColor(rgb(178, 178, 178));
  setView(v);
  updateBar();
}

bool TabBarController::eventFilter(QObject* o, QEvent* e) {
  // As in the stack: the event first, and never a view that is going.
  if (e->type() != QEvent::Resize || !isViewLoaded()) return false;
  if (qobject_cast<View*>(o) && o == view()) layoutChildren();
  return false;
}

QList<ViewController*> TabBarController::visibleChildren() const {
  if (auto* s = selectedViewController()) return {s};
  return {};
}

// Controllers missing from the new list are deleted later. Selection always goes back to the first
// tab. The appearance callbacks run only while the tab bar itself is live.
void TabBarController::setViewControllers(const QList<ViewController*>& list) {
  for (ViewController* c : m_children)
    if (!list.contains(c)) c->deleteLater();
  m_children = list;
  for (ViewController* c : m_children) {
    c->setParent(this);
    c->m_parent = this;
  }
  m_selected = m_children.isEmpty() ? -1 : 0;
  if (isViewLoaded()) {
    updateBar();
    if (m_appeared || m_appearing) {
      if (auto* s = selectedViewController()) {
        s->beginAppearance(true, false);
        layoutChildren();
        s->endAppearance(true, false);
      }
    }
  }
}

QList<ViewController*> TabBarController::viewControllers() const { return m_children; }

ViewController* TabBarController::selectedViewController() const {
  return m_selected >= 0 && m_selected < m_children.size() ? m_children[m_selected] : nullptr;
}

// Out-of-range indexes and the current index are ignored. The order of callbacks is the same as in
// NavigationController::show.
void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= m_children.size() || index == m_selected) return;
  ViewController* outgoing = selectedViewController();
  ViewController* incoming = m_children[index];
  const bool live = m_appeared || m_appearing;
  if (live && outgoing) outgoing->beginAppearance(false, false);
  m_selected = index;
  if (live) incoming->beginAppearance(true, false);
  updateBar();
  if (live && outgoing) outgoing->endAppearance(false, false);
  if (live) incoming->endAppearance(true, false);
}

void TabBarController::tapItem(int index) { setSelectedIndex(index); }

// Only a navigation stack can hide the bar; a plain screen's flag counts only once it has been
// pushed.
bool TabBarController::hidesBarFor(const ViewController* child) {
  auto* nav = qobject_cast<const NavigationController*>(child);
  return nav && nav->wantsTabBarHidden();
}

bool TabBarController::isTabBarHidden() const { return hidesBarFor(selectedViewController()); }

// For example, a 320x568 view with the bar showing gives 320x519.
QSizeF TabBarController::sizeForChild(const ViewController* child) const {
  const QSizeF all = isViewLoaded() ? QSizeF(m_view->size()) : expectedViewSize();
  if (hidesBarFor(child)) return all;
  return QSizeF(all.width(), all.height() - kBarHeight);
}

// The items are rebuilt only when the count changes or an item has been deleted. Widths split the
// screen width evenly: with width 320 and 4 tabs, item 2 sits at x 160 and is 80 wide.
void TabBarController::updateBar() {
  if (!isViewLoaded() || !m_bar) return;
  const double w = screen::width();
  const int n = m_children.size();
  // The item views are kept while the number of tabs stays: a tap on an item
  // updates the bar from inside that item's own event handler.
  bool same = m_items.size() == n;
  for (const auto& i : m_items) same = same && i;
  if (!same) {
    for (const auto& i : m_items) {
      if (!i) continue;
      i->hide();
      i->deleteLater();
    }
    m_items.clear();
    for (int i = 0; i < n; ++i) {
      auto* item = new TabItemView(this, i, m_bar);
      item->show();
      m_items << item;
    }
  }
  for (int i = 0; i < n; ++i) {
    // The cast holds because m_items only ever receives TabItemViews created above, and all of
    // them are alive after the check.
    auto* item = static_cast<TabItemView*>(m_items[i].data());
    item->item = m_children[i]->tabBarItem();
    item->selected = i == m_selected;
    item->setFrame(QRectF(w * i / n, 0, w / n, kBarHeight));
    item->update();
  }
  layoutChildren();
}

// Only the selected child's view is loaded (view() loads it). The others are hidden if they are
// loaded.
void TabBarController::layoutChildren() {
  if (!isViewLoaded()) return;
  const QRectF all(QPointF(0, 0), QSizeF(view()->size()));
  const bool hidden = isTabBarHidden();
  m_bar->setFrame(QRectF(0, all.height() - kBarHeight, all.width(), kBarHeight));
  m_bar->setVisible(!hidden);
  m_bar->raise();
  for (int i = 0; i < m_children.size(); ++i) {
    ViewController* c = m_children[i];
    if (i != m_selected) {
      if (c->isViewLoaded()) c->view()->hide();
      continue;
    }
    View* v = c->view();
    if (v->parentWidget() != view()) v->setParent(view());
    v->setFrame(hidden ? all : QRectF(0, 0, all.width(), all.height() - kBarHeight));
    v->show();
  }
  // A child view moved into this view lands on top, so the bar is raised again last to stay above
  // it.
  m_bar->raise();
}

}  // namespace lumo
