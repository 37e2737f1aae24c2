#include "core/NoneRecord.h"

#include "platform/views/Screen.h"

void NoneRecord::initViewWith_tishi_With_With(const QString& imageName, const QString& caption, QWidget* host,
                                              const QRectF& frame) {
  Q_UNUSED(imageName);
  Q_UNUSED(caption);
  setFrame(frame);
  setBackgroundColor(lumo::rgb(245, 245, 245));
  // The picture is placed from the panel's centre taken in the host's coordinates.
  const QPointF centre = frame.center();
  auto* iv = new lumo::ImageView(QRectF(centre.x() - 75, centre.y() - 150, 150, 150), this);
  iv->setImageNamed(image);
  m_caption = new lumo::Label(QRectF(lumo::screen::width() / 2 - 100, iv->frame().top() + 150 + 20, 200, 40), this);
  m_caption->setFont(lumo::fonts::system(14));
  m_caption->setNumberOfLines(2);
  m_caption->setAlignment(Qt::AlignCenter);
  m_caption->setTextColor(lumo::rgb(170, 170, 170));  // light grey, as the network-error panel's text
  m_caption->setText(tishi);
  if (host) {
    setParent(host);
    raise();
    QWidget::show();
  }
}
