#pragma once
// The empty-list panel: a grey panel with a picture and a two-line caption.
#include "platform/views/View.h"

class NoneRecord : public lumo::View {
  Q_OBJECT
 public:
  NoneRecord() : View(nullptr) {}
  QString image;
  QString tishi;
  // Builds the panel in the frame and adds it to the host view; shows the
  // values of `image` and `tishi`.
  void initViewWith_tishi_With_With(const QString& image, const QString& tishi, QWidget* host, const QRectF& frame);
  lumo::Label* captionLabel() const { return m_caption; }

 private:
  lumo::Label* m_caption = nullptr;
};
