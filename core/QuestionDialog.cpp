/*
 * The constructor builds the whole dialog: a full-screen view over the host, a dim layer, and a
 * white box holding the message and up to two buttons wired to the choices' actions.
 */
#include "core/QuestionDialog.h"

#include "core/OutlinedButton.h"
#include "platform/views/Screen.h"

using namespace lumo;

namespace {
// These are the left and right slots of a two-choice question, in the box's coordinates.
const QRectF kPair[] = {QRectF(30, 80, 90, 30), QRectF(140, 80, 90, 30)};
const QRectF kSingle(30, 80, 200, 40);
}  // namespace

QuestionDialog::QuestionDialog(QWidget* host, const QString& message, const QList<Choice>& choices)
    : View(QRectF(0, 0, screen::width(), screen::height()), host) {
  setUserInteractionEnabled(true);
  auto* dim = new View(QRectF(0, 0, width(), height()), this);
  dim->setBackgroundColor(rgb(0, 0, 0, 0.3));
  auto* box = new View(QRectF(width() / 2.0 - 130, 220, 260, 140), this);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  auto* label = new Label(QRectF(20, 20, 220, 40), box);
  label->setFont(fonts::system(14));
  label->setTextColor(rgb(85, 85, 85));  // the phone's dark grey
  label->setAlignment(Qt::AlignCenter);
  label->setNumberOfLines(3);
  label->setWrapByCharacter(true);
  label->setText(message);
  messageLabel = label;
  // Choices past the second are ignored. A single choice gets the wide frame; otherwise index 0
  // and 1 pick the two pair slots.
  for (int i = 0; i < choices.size() && i < 2; ++i) {
    const Choice& c = choices.at(i);
    auto* b = OutlinedButton::make(choices.size() == 1 ? kSingle : kPair[i], box, c.title, 14);
    if (c.style == Filled) {
      b->setBackgroundColor(themeRed());
      b->setTitleColor(Qt::white);
    }
    auto action = c.onTap;
    b->setOnTap([action](Button*) {
      if (action) action();
    });
    buttons << b;
  }
  show();
  raise();
}
