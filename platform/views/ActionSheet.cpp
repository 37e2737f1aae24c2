/*
 * Builds the action sheet as a full-screen dimmed view: one rounded box holds an optional title
 * and the choices, a second box at the bottom holds the cancel button, and show() puts the sheet
 * on the window as an overlay. Every button's tap goes through clickButton with its index. The
 * first valid call marks the sheet done, hides it, schedules its deletion and only then runs the
 * callback, so any later tap or test call is ignored. visibleSheets and topSheet scan the window's
 * overlays and skip sheets already answered.
 */
#include "platform/views/ActionSheet.h"

#include "platform/views/Screen.h"
#include "platform/views/Window.h"

namespace lumo {

namespace {
constexpr double kMargin = 8;
constexpr double kButtonHeight = 44;

// The cancel button is the only caller that passes bold = true; pressing a button fades its title
// and fills it grey.
Button* sheetButton(const QString& title, bool bold, const QRectF& frame, QWidget* box) {
  auto* b = new Button(frame, box);
  b->setTitle(title);
  b->setTitleColor(rgb(0, 122, 255));
  b->setTitleColor(rgb(0, 122, 255, 0.4), Button::Highlighted);
  b->setBackgroundImage(images::filled(rgb(217, 217, 217)), Button::Highlighted);
  b->setTitleFont(fonts::system(20, bold));
  return b;
}
}  // namespace

ActionSheet::ActionSheet(const QString& title, const QStringList& buttons, const QString& cancelTitle,
                         std::function<void(int)> onClick)
    : View(nullptr), m_title(title), m_buttons(buttons), m_onClick(std::move(onClick)) {
  // The sheet covers the whole screen so the dim layer takes every tap; the boxes are inset by
  // kMargin on each side, e.g. a 375-wide screen gives boxW 359.
  const double W = screen::width(), H = screen::height();
  setFrame(QRectF(0, 0, W, H));
  setBackgroundColor(rgb(0, 0, 0, 0.4));
  setUserInteractionEnabled(true);  // the dimmed window keeps taps from the screen
  const double boxW = W - 2 * kMargin;

  // The choices in one rounded box, the title above them.
  auto* box = new View(this);
  box->setBackgroundColor(rgb(248, 248, 248, 0.97));
  box->setCornerRadius(4);
  // y is the running height inside the box; it stays 0 without a title, so the first button then
  // gets no separator above it.
  double y = 0;
  if (!title.isEmpty()) {
    const QFont f = fonts::system(13);
    const double h = Label::heightForText(title, f, boxW - 32, 200);
    auto* t = new Label(QRectF(16, 14, boxW - 32, h), box);
    t->setText(title);
    t->setFont(f);
    t->setTextColor(rgb(143, 142, 148));
    t->setNumberOfLines(0);
    t->setAlignment(Qt::AlignCenter);
    // The title wraps to the box width less 16 on each side, with 14 above and 14 below it, hence
    // h + 28.
    y = h + 28;
  }
  for (int i = 0; i < buttons.size(); ++i) {
    if (y > 0) (new View(QRectF(0, y, boxW, 0.5), box))->setBackgroundColor(rgb(200, 199, 204));
    m_buttonViews << sheetButton(buttons[i], false, QRectF(0, y, boxW, kButtonHeight), box);
    y += kButtonHeight;
  }
  // For example, a title 16 high and two buttons give boxH = 44 + 88 = 132.
  const double boxH = y;

  // The cancel button alone below, in bold.
  double bottom = H - kMargin;
  if (!cancelTitle.isEmpty()) {
    auto* cancelBox = new View(QRectF(kMargin, bottom - kButtonHeight, boxW, kButtonHeight), this);
    cancelBox->setBackgroundColor(rgb(248, 248, 248, 0.97));
    cancelBox->setCornerRadius(4);
    // The cancel title is appended after the choices, so its index is their count (2 for two
    // choices), and m_buttons stays aligned with m_buttonViews.
    m_cancelIndex = int(m_buttons.size());
    m_buttons << cancelTitle;
    m_buttonViews << sheetButton(cancelTitle, true, QRectF(0, 0, boxW, kButtonHeight), cancelBox);
    // The choice box goes above the cancel box and one margin, e.g. H 667: bottom 659 becomes 607.
    bottom -= kButtonHeight + kMargin;
  }
  box->setFrame(QRectF(kMargin, bottom - boxH, boxW, boxH));
  // With neither a title nor choices the box is 0 high and is hidden.
  box->setHidden(boxH <= 0);
  // Taps are wired once every button exists, so the cancel button gets its index too.
  for (int i = 0; i < m_buttonViews.size(); ++i) m_buttonViews[i]->setOnTap([this, i](Button*) { clickButton(i); });
}

ActionSheet* ActionSheet::show(const QString& title, const QStringList& buttons, const QString& cancelTitle,
                               std::function<void(int)> onClick) {
  auto* s = new ActionSheet(title, buttons, cancelTitle, std::move(onClick));
  Window::instance().addOverlay(s);
  return s;
}

QList<ActionSheet*> ActionSheet::visibleSheets() {
  QList<ActionSheet*> l;
  // Without a window there are no sheets, and Window::instance() is not reached.
  if (!Window::exists()) return l;
  for (QWidget* w : Window::instance().overlays())
    if (auto* s = qobject_cast<ActionSheet*>(w); s && !s->m_done) l << s;
  return l;
}

ActionSheet* ActionSheet::topSheet() {
  const auto l = visibleSheets();
  // Overlays come oldest first, so the last one is the newest.
  return l.isEmpty() ? nullptr : l.last();
}

void ActionSheet::clickButton(int index) {
  // A second answer, or an index outside the buttons, does nothing.
  if (m_done || index < 0 || index >= m_buttons.size()) return;
  m_done = true;
  // The callback is taken out of the sheet and runs after hide(), so it runs once and sees the
  // sheet gone from visibleSheets().
  auto fn = std::move(m_onClick);
  hide();
  deleteLater();
  if (fn) fn(index);
}

}  // namespace lumo
