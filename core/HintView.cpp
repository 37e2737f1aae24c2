#include "core/HintView.h"

#include "platform/foundation/Scheduler.h"
#include "platform/views/Screen.h"
#include "platform/views/Window.h"

namespace {
const char* const kHintBox = "lumo.hintBox";
}

void HintView::showMessage_AndImage_toView_AndBlock(const QString& text, const QString& image, QWidget* view,
                                                    std::function<void()> block) {
  Q_UNUSED(view);  // the box always goes to the frontmost window
  auto& window = lumo::Window::instance();
  auto* box = new lumo::View(QRectF((window.width() - 140) / 2.0, 140, 140, 60), nullptr);
  box->setProperty(kHintBox, text);
  box->setBackgroundColor(lumo::rgb(0, 0, 0, 0.5));
  box->setCornerRadius(6);
  box->setUserInteractionEnabled(false);
  if (!image.isEmpty()) {
    auto* iv = new lumo::ImageView(QRectF(55, 5, 30, 30), box);
    iv->setImageNamed(image);
  }
  auto* label = new lumo::Label(QRectF(0, image.isEmpty() ? 20 : 37, 140, 20), box);
  label->setText(text);
  label->setTextColor(Qt::white);
  label->setFont(lumo::fonts::system(14, true));
  label->setAlignment(Qt::AlignCenter);
  label->setNumberOfLines(1);
  window.addOverlay(box);
  m_box = box;
  // Owned by its box as well: a box that goes another way (the window is
  // dropped) takes this object with it instead of leaving it to a hide that
  // will never run.
  setParent(box);
  returnTextBlock = std::move(block);
  // The pending hide keeps this object alive until it has run.
  lumo::Scheduler::instance().after(2000, this, [this] { hiddenView(); });
}

void HintView::showMessage_toView_AndBlock(const QString& text, QWidget* view, std::function<void()> block) {
  showMessage_AndImage_toView_AndBlock(text, QString(), view, std::move(block));
}

HintView* HintView::show(const QString& text, const QString& image, std::function<void()> block) {
  auto* h = new HintView;
  h->showMessage_AndImage_toView_AndBlock(text, image, nullptr, std::move(block));
  return h;
}

void HintView::hiddenView() {
  if (m_box) {
    m_box->hide();
    m_box->deleteLater();
  }
  auto block = std::move(returnTextBlock);
  deleteLater();
  if (block) block();
}

QList<lumo::View*> HintView::visibleBoxes() {
  QList<lumo::View*> l;
  if (!lumo::Window::exists()) return l;
  for (QWidget* w : lumo::Window::instance().overlays())
    if (auto* v = qobject_cast<lumo::View*>(w); v && v->property(kHintBox).isValid() && !v->isHidden()) l << v;
  return l;
}

QString HintView::textOf(lumo::View* box) { return box ? box->property(kHintBox).toString() : QString(); }
