/*
 * Builds alerts and text toasts. An alert is a dimmed full-screen overlay with a 270-wide centred
 * box: an optional bold title, a wrapped message, a separator, then buttons side by side for one
 * or two or stacked for three or more. Like the action sheet, clickButton answers only once, hides
 * the alert, schedules its deletion and then runs the callback. TextHud sizes itself to its text,
 * centres over the given view, ignores input and hides and deletes itself after the given number
 * of seconds through the Scheduler.
 */
#include "platform/views/AlertView.h"

#include "platform/foundation/Scheduler.h"
#include "platform/views/Screen.h"
#include "platform/views/Window.h"

namespace lumo {

AlertView::AlertView(const QString& title, const QString& message, const QStringList& buttons,
                     std::function<void(int)> onClick)
    : View(nullptr), m_title(title), m_message(message), m_buttons(buttons), m_onClick(std::move(onClick)) {
  const double W = screen::width(), H = screen::height();
  setFrame(QRectF(0, 0, W, H));
  setBackgroundColor(rgb(0, 0, 0, 0.4));
  setUserInteractionEnabled(true);
  const double boxW = 270;
  auto* box = new View(this);
  box->setBackgroundColor(rgb(248, 248, 248));
  box->setCornerRadius(12);
  // The box content starts 20 below its top; a title takes a 22-high line plus a 4 gap.
  double y = 20;
  if (!title.isEmpty()) {
    auto* t = new Label(QRectF(16, y, boxW - 32, 22), box);
    t->setText(title);
    t->setFont(fonts::system(17, true));
    t->setAlignment(Qt::AlignCenter);
    y += 26;
  }
  if (!message.isEmpty()) {
    const QFont f = fonts::system(13);
    const double h = Label::heightForText(message, f, boxW - 32, 300);
    auto* m = new Label(QRectF(16, y, boxW - 32, h), box);
    m->setText(message);
    m->setFont(f);
    m->setNumberOfLines(0);
    m->setAlignment(Qt::AlignCenter);
    y += h + 4;
  }
  // The separator sits 16 below the text, and the buttons start at the same y.
  y += 16;
  auto* line = new View(QRectF(0, y, boxW, 0.5), box);
  line->setBackgroundColor(rgb(200, 200, 200));
  // n is at least 1, so an alert without buttons still keeps one 44-high row and the side-by-side
  // width never divides by zero.
  const int n = qMax(1, int(buttons.size()));
  const bool stacked = n > 2;
  for (int i = 0; i < buttons.size(); ++i) {
    // Side by side, two buttons are each 135 wide at x 0 and 135; stacked, each takes its own
    // 44-high row.
    QRectF r = stacked ? QRectF(0, y + 44 * i, boxW, 44) : QRectF(boxW * i / n, y, boxW / n, 44);
    auto* b = new Button(r, box);
    b->setTitle(buttons[i]);
    b->setTitleColor(rgb(0, 122, 255));
    b->setTitleColor(rgb(0, 122, 255, 0.4), Button::Highlighted);
    // Only the last of exactly two buttons is bold.
    b->setTitleFont(fonts::system(17, i == buttons.size() - 1 && n == 2));
    b->setOnTap([this, i](Button*) { clickButton(i); });
    m_buttonViews << b;
  }
  // For example, three stacked buttons add 132 below the separator.
  const double boxH = y + (stacked ? 44 * n : 44);
  box->setFrame(QRectF((W - boxW) / 2, (H - boxH) / 2, boxW, boxH));
}

AlertView* AlertView::show(const QString& title, const QString& message, const QStringList& buttons,
                           std::function<void(int)> onClick) {
  auto* a = new AlertView(title, message, buttons, std::move(onClick));
  Window::instance().addOverlay(a);
  return a;
}

QList<AlertView*> AlertView::visibleAlerts() {
  QList<AlertView*> l;
  if (!Window::exists()) return l;
  for (QWidget* w : Window::instance().overlays())
    if (auto* a = qobject_cast<AlertView*>(w); a && !a->m_done) l << a;
  return l;
}

AlertView* AlertView::topAlert() {
  const auto l = visibleAlerts();
  return l.isEmpty() ? nullptr : l.last();
}

Button* AlertView::button(int index) const { return m_buttonViews.value(index); }

void AlertView::clickButton(int index) {
  if (m_done || index < 0 || index >= m_buttons.size()) return;
  m_done = true;
  auto fn = std::move(m_onClick);
  hide();
  deleteLater();
  if (fn) fn(index);
}

TextHud::TextHud(QWidget* over, const QString& text, double margin) : View(over), m_text(text) {
  const QFont f = fonts::system(16, true);
  // The toast may be at most 40 narrower than the view, and never narrower than 40.
  const double maxW = qMax(40.0, over->width() - 40.0);
  // The text width is the measured width of Label::visiblePart(text, maxW, 1) plus 1, capped so
  // that the margins still fit inside maxW.
  const double textW =
      qMin(maxW - 2 * margin, QFontMetricsF(f).horizontalAdvance(Label::visiblePart(text, maxW, 1)) + 1);
  const double textH = Label::heightForText(text, f, textW, 400);
  const double w = textW + 2 * margin, h = textH + 2 * margin;
  setFrame(QRectF((over->width() - w) / 2, (over->height() - h) / 2, w, h));
  setBackgroundColor(rgb(0, 0, 0, 0.8));
  setCornerRadius(5);
  // The toast takes no input, so taps reach the views under it.
  setUserInteractionEnabled(false);
  auto* l = new Label(QRectF(margin, margin, textW, textH), this);
  l->setText(text);
  l->setFont(f);
  l->setTextColor(Qt::white);
  l->setNumberOfLines(0);
  l->setAlignment(Qt::AlignCenter);
}

TextHud* TextHud::show(QWidget* over, const QString& text, double margin, double seconds) {
  // Without a view to show over, no toast is made.
  if (!over) return nullptr;
  auto* hud = new TextHud(over, text, margin);
  hud->raise();
  hud->QWidget::show();
  // The delay is rounded to milliseconds, e.g. 1.5 s becomes 1500; the hud is the task's context
  // object.
  Scheduler::instance().after(qRound64(seconds * 1000), hud, [hud] {
    hud->hide();
    hud->deleteLater();
  });
  return hud;
}

QList<TextHud*> TextHud::visibleHuds(QWidget* root) {
  QList<TextHud*> l;
  if (!root) return l;
  // findChildren searches the whole tree; isVisibleTo leaves out toasts already hidden and waiting
  // for deletion.
  for (TextHud* h : root->findChildren<TextHud*>())
    if (h->isVisibleTo(root)) l << h;
  return l;
}

}  // namespace lumo
