#pragma once
// The question dialog of the base screen, and the one-button notices built in
// its form (the bills' submitted and paid notices, the no-card notice): a
// clear full-screen view over the host, a black layer at alpha 0.3, and a
// white 260×140 box with corner radius 5 at y 220, centred, holding up to
// three lines of 14-point dark-grey text, centred and wrapped by character,
// and one or two 14-point buttons with a 1-point theme-red border.
//
//   // a question: "取消" outlined at (30, 80, 90, 30), "确定" filled at (140, 80, 90, 30)
//   myAlertView = new QuestionDialog(view(), message, {{left, QuestionDialog::Outlined, [this] { ... }},
//                                                      {right, QuestionDialog::Filled, [this] { ... }}});
//   // a notice: one filled button at (30, 80, 200, 40)
//   myAlertView = new QuestionDialog(view(), text, {{QStringLiteral("知道了"), QuestionDialog::Filled, ...}});
//
// A button only runs its action: whoever shows the dialog removes it (the
// base screen's alertLeftBtnPressed/alertRightBtnPressed, the notice's own
// action). Outlined: theme-red title on a clear ground; filled: white title on
// theme red. The dialog is shown on top of the host's other views at once.
#include <QList>
#include <QString>
#include <functional>

#include "platform/views/View.h"

class QuestionDialog : public lumo::View {
  Q_OBJECT
 public:
  enum Style { Outlined, Filled };
  struct Choice {
    QString title;
    Style style = Filled;
    std::function<void()> onTap;
  };

  // One choice (a notice) or two (a question, left then right).
  QuestionDialog(QWidget* host, const QString& message, const QList<Choice>& choices);

  lumo::Label* messageLabel = nullptr;
  QList<lumo::Button*> buttons;
};
