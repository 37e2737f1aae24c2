#pragma once
// The toast: a 140x60 dark box near the top of the frontmost window with an
// optional picture and a short text; after 2 s it goes and the caller's
// follow-up runs (also when the screen that showed it has gone).
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/views/View.h"

class HintView : public QObject {
  Q_OBJECT
 public:
  HintView() = default;
  void showMessage_AndImage_toView_AndBlock(const QString& text, const QString& image, QWidget* view,
                                            std::function<void()> block);
  void showMessage_toView_AndBlock(const QString& text, QWidget* view, std::function<void()> block);
  // Creates a toast object that lives until its box has gone.
  static HintView* show(const QString& text, const QString& image = QString(), std::function<void()> block = {});

  lumo::View* blackView() const { return m_box; }
  // Boxes on the window now (tests read their texts).
  static QList<lumo::View*> visibleBoxes();
  static QString textOf(lumo::View* box);

 private:
  void hiddenView();
  QPointer<lumo::View> m_box;
  std::function<void()> returnTextBlock;
};
