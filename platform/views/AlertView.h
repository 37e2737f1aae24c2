#pragma once
// The platform alert: title, message and buttons in a window-level box. It
// never blocks: it is a view over the window, alerts stack, and each reports
// the tapped button's index once. Tests find, read and answer them.
#include <QStringList>
#include <functional>

#include "platform/views/View.h"

namespace lumo {

class AlertView : public View {
  Q_OBJECT
 public:
  static AlertView* show(const QString& title, const QString& message, const QStringList& buttons,
                         std::function<void(int)> onClick = {});
  // Alerts on the window, oldest first.
  static QList<AlertView*> visibleAlerts();
  static AlertView* topAlert();

  QString title() const { return m_title; }
  QString message() const { return m_message; }
  QStringList buttonTitles() const { return m_buttons; }
  Button* button(int index) const;
  // Answers as the customer would by tapping the button.
  void clickButton(int index);

 private:
  AlertView(const QString& title, const QString& message, const QStringList& buttons, std::function<void(int)> onClick);
  QString m_title, m_message;
  QStringList m_buttons;
  QList<Button*> m_buttonViews;
  std::function<void(int)> m_onClick;
  bool m_done = false;
};

// A text overlay over a view that hides itself after a delay (the text toast).
class TextHud : public View {
  Q_OBJECT
 public:
  static TextHud* show(QWidget* over, const QString& text, double margin, double seconds);
  QString text() const { return m_text; }
  static QList<TextHud*> visibleHuds(QWidget* root);

 private:
  TextHud(QWidget* over, const QString& text, double margin);
  QString m_text;
};

}  // namespace lumo
