#pragma once
// The image source: a picture from the photo library or the camera, chosen by
// the customer. Here both are a file chooser on the pictures folder; the
// camera is reported unavailable unless the setting LUMO_CAMERA says "1".
//
//   if (ImageSource::isSourceTypeAvailable(ImageSource::Camera)) ...
//   ImageSource::instance().present(ImageSource::PhotoLibrary, true,
//       [this](const QImage& picture) { ... },   // after the chooser is gone
//       [this] { ... });                          // the customer cancelled
//
// With editing allowed the customer's picture comes back cropped as the
// phone's editor does by default: the largest centred square. One
// presentation at a time: presenting again while one is open answers the
// earlier one as cancelled. Exactly one callback runs per presentation, on
// the main thread, never from inside present().
//
// Tests make the source scripted: nothing is shown, and the test answers the
// presentation in progress with pick() or cancel().
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QFileDialog;

namespace lumo {

class ImageSource : public QObject {
  Q_OBJECT
 public:
  enum SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
  static ImageSource& instance();

  static bool isSourceTypeAvailable(SourceType type);
  // The folder the chooser opens on.
  static QString picturesFolder();
  // JPEG bytes of a picture at a quality from 0 (smallest) to 1 (best);
  // empty for a null picture.
  static QByteArray jpegData(const QImage& image, double quality);
  // The centred square of a picture (the default crop of the editor).
  static QImage centreSquare(const QImage& image);

  void present(SourceType type, bool allowsEditing, std::function<void(const QImage&)> picked,
               std::function<void()> cancelled = {});
  bool isPresenting() const { return m_presenting; }
  SourceType presentedType() const { return m_type; }

  // Tests.
  void setScripted(bool on) { m_scripted = on; }
  bool isScripted() const { return m_scripted; }
  // The customer's answer to the presentation in progress (nothing when none).
  void pick(const QImage& image);
  void cancel();

 private:
  ImageSource() = default;
  void finish(const QImage* image);
  bool m_scripted = false;
  bool m_presenting = false;
  bool m_editing = false;
  SourceType m_type = PhotoLibrary;
  std::function<void(const QImage&)> m_picked;
  std::function<void()> m_cancelled;
  QPointer<QFileDialog> m_dialog;
};

}  // namespace lumo
