#pragma once
// Screens (view controllers) with lazy views and appearance callbacks,
// navigation stacks and the tab bar controller.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/views/View.h"

namespace lumo {

class NavigationController;
class TabBarController;

// Screen metrics from the screen profile setting.
namespace screen {
QSizeF bounds();  // points
double width();
double height();
QSize pixelMode();  // the current mode in pixels (e.g. 640x1136)
bool isPixelMode(int w, int h);
}  // namespace screen

struct TabBarItem {
  QString title;
  QPixmap image;
  QPixmap selectedImage;
  QFont selectedTitleFont;
  QColor selectedTitleColor;
  bool hasSelectedStyle = false;
};

class ViewController : public QObject {
  Q_OBJECT
 public:
  explicit ViewController(QObject* parent = nullptr);
  ~ViewController() override;

  // The root view, built on first use: loadView() then viewDidLoad().
  View* view();
  // Asked while the view is being destroyed too, when it is no View any more:
  // the guard is looked at without casting to one.
  bool isViewLoaded() const { return !m_view.isNull(); }
  // Shown in a window (appeared and not disappeared since).
  bool isOnDisplay() const { return m_appeared; }

  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  ViewController* parentController() const { return m_parent; }

  bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
  void setHidesBottomBarWhenPushed(bool on) { m_hidesBottomBar = on; }
  TabBarItem& tabBarItem() { return m_tabItem; }

  // Appearance driving, used by containers and the window.
  void beginAppearance(bool appearing, bool animated);
  void endAppearance(bool appearing, bool animated);

 protected:
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
  void setView(View* v);
  // Children (containers) forward appearance to their visible child.
  virtual QList<ViewController*> visibleChildren() const { return {}; }
  // The size a child's view gets from this container: a view is loaded at
  // that size, so that a screen laying out in viewDidLoad sees the room it
  // really has (above a tab bar that shows, or the whole screen).
  virtual QSizeF sizeForChild(const ViewController* child) const;
  // The size this screen's view gets from its container (the screen's bounds
  // without one).
  QSizeF expectedViewSize() const;

 private:
  friend class NavigationController;
  friend class TabBarController;
  friend class Window;
  QPointer<View> m_view;
  ViewController* m_parent = nullptr;
  bool m_appeared = false;
  bool m_appearing = false;
  bool m_hidesBottomBar = false;
  TabBarItem m_tabItem;
};

class NavigationController : public ViewController {
  Q_OBJECT
 public:
  explicit NavigationController(ViewController* root);
  ~NavigationController() override;

  void pushViewController(ViewController* vc, bool animated = true);
  ViewController* popViewControllerAnimated(bool animated = true);
  void popToRootViewControllerAnimated(bool animated = true);
  void popToViewController(ViewController* vc, bool animated = true);
  // Pops to the first screen counted from the root that matches; stays put
  // when there is none. Answers whether a screen was found.
  bool popToFirst(const std::function<bool(ViewController*)>& match, bool animated = true);
  template <typename T>
  bool popToFirstOfClass(bool animated = true) {
    return popToFirst([](ViewController* v) { return dynamic_cast<T*>(v) != nullptr; }, animated);
  }
  // Replaces the whole stack.
  void setViewControllers(const QList<ViewController*>& list);

  QList<ViewController*> viewControllers() const;
  ViewController* topViewController() const;
  ViewController* rootViewController() const;
  // The system bar is always hidden here; screens draw their own.
  bool isNavigationBarHidden() const { return true; }
  bool wantsTabBarHidden() const;

 protected:
  void loadView() override;
  QList<ViewController*> visibleChildren() const override;
  QSizeF sizeForChild(const ViewController* child) const override;

 private:
  void show(ViewController* incoming, ViewController* outgoing, bool animated, bool outgoingLeaves);
  void layoutTop();
  void discard(ViewController* vc);
  QList<QPointer<ViewController>> m_stack;
  bool m_layoutFilter = false;
  bool eventFilter(QObject* o, QEvent* e) override;
};

class TabBarController : public ViewController {
  Q_OBJECT
 public:
  TabBarController();
  ~TabBarController() override;
  void setViewControllers(const QList<ViewController*>& list);
  QList<ViewController*> viewControllers() const;
  int selectedIndex() const { return m_selected; }
  // Selecting from code calls nothing back but the appearance callbacks.
  void setSelectedIndex(int index);
  ViewController* selectedViewController() const;
  View* tabBar() const { return m_bar; }
  bool isTabBarHidden() const;
  // Re-reads the items and whether the bar shows.
  void updateBar();
  // A customer's tap on an item.
  void tapItem(int index);
  static constexpr double kBarHeight = 49;

 protected:
  void loadView() override;
  QList<ViewController*> visibleChildren() const override;
  QSizeF sizeForChild(const ViewController* child) const override;

 private:
  // Whether the bar hides while this child is selected.
  static bool hidesBarFor(const ViewController* child);
  void layoutChildren();
  QList<ViewController*> m_children;
  int m_selected = -1;
  View* m_bar = nullptr;
  QList<QPointer<View>> m_items;
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace lumo
