#pragma once
// The action sheet: a list of choices that slides up from the bottom of the
// window, the cancel button last and apart. Like the platform alert it is a
// view over the window, never a modal loop: the screen goes on running, and
// the tapped button's index arrives once through the callback.
//
// Usage:
//
//   ActionSheet::show(QString(), {"拍照", "从相册选择"}, "取消", [this](int index) {
//     // 0 拍照, 1 从相册选择, 2 取消
//   });
//
// Rules it keeps: the buttons keep their order, the cancel button (when it
// has a title) comes last and its index is the number of other buttons; the
// callback runs once, for the customer's tap on a button, after the sheet is
// gone from the window; a tap on the dimmed window around the sheet does
// nothing; sheets stack over alerts and each other like alerts do. Tests find
// the sheets on the window and answer them with clickButton(index).
#include <QStringList>
#include <functional>

#include "platform/views/View.h"

namespace lumo {

class ActionSheet : public View {
  Q_OBJECT
 public:
  static ActionSheet* show(const QString& title, const QStringList& buttons, const QString& cancelTitle,
                           std::function<void(int)> onClick = {});
  // Sheets on the window, oldest first.
  static QList<ActionSheet*> visibleSheets();
  static ActionSheet* topSheet();

  QString title() const { return m_title; }
  // Every button's title in index order, the cancel button last.
  QStringList buttonTitles() const { return m_buttons; }
  // -1 when the sheet has no cancel button.
  int cancelButtonIndex() const { return m_cancelIndex; }
  Button* button(int index) const { return m_buttonViews.value(index); }
  // Answers as the customer would by tapping the button.
  void clickButton(int index);

 private:
  ActionSheet(const QString& title, const QStringList& buttons, const QString& cancelTitle,
              std::function<void(int)> onClick);
  QString m_title;
  QStringList m_buttons;
  int m_cancelIndex = -1;
  QList<Button*> m_buttonViews;
  std::function<void(int)> m_onClick;
  bool m_done = false;
};

}  // namespace lumo
