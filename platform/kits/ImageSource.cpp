/*
 * Hands the customer's chosen picture to a caller. Unless the source is scripted, present() stores
 * the callbacks and opens a non-blocking file dialog. Choosing a file leads to pick(), while
 * dismissing the dialog or choosing an unreadable file leads to cancel(). Both go through
 * finish(), which ends the presentation once and schedules exactly one callback.
 */
#include "platform/kits/ImageSource.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

#include "platform/foundation/Log.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Settings.h"
#include "platform/views/Window.h"

namespace lumo {

ImageSource& ImageSource::instance() {
  static ImageSource s;
  return s;
}

// Only the camera depends on a setting; the other source types are always available.
bool ImageSource::isSourceTypeAvailable(SourceType type) { return type != Camera || Settings::instance().hasCamera(); }

QString ImageSource::picturesFolder() {
  const QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return p.isEmpty() ? QDir::homePath() : p;
}

QByteArray ImageSource::jpegData(const QImage& image, double quality) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // Rounded and clamped: 0.736 gives 74, a negative quality gives 0, and 1.5 gives 100.
  const int q = qBound(0, int(quality * 100 + 0.5), 100);
  // Converting to RGB32 drops any alpha before the JPEG encoding.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buf, "JPEG", q)) return {};
  return bytes;
}

QImage ImageSource::centreSquare(const QImage& image) {
  if (image.isNull()) return image;
  const int side = qMin(image.width(), image.height());
  // Example: 400x300 gives side 300, copied from x 50, y 0.
  return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void ImageSource::present(SourceType type, bool allowsEditing, std::function<void(const QImage&)> picked,
                          std::function<void()> cancelled) {
  // An earlier presentation is answered as cancelled before the new state is stored.
  if (m_presenting) cancel();
  m_presenting = true;
  m_type = type;
  m_editing = allowsEditing;
  m_picked = std::move(picked);
  m_cancelled = std::move(cancelled);
  // When scripted, the state is set but no dialog is shown; a test later answers with pick() or
  // cancel().
  if (m_scripted) return;
  auto* dialog =
      new QFileDialog(Window::instance().isVisible() ? &Window::instance() : nullptr,
                      type == Camera ? QStringLiteral("拍照") : QStringLiteral("选择照片"), picturesFolder());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    QImageReader reader(path);
    // Applies the orientation recorded in the file.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
      systemLog(QStringLiteral("the chosen file is not a picture"));
      cancel();
    } else {
      pick(image);
    }
  });
  connect(dialog, &QFileDialog::rejected, this, [this] { cancel(); });
  m_dialog = dialog;
  dialog->open();  // window-modal, does not block
}

void ImageSource::pick(const QImage& image) { finish(&image); }

void ImageSource::cancel() { finish(nullptr); }

// The guard makes a second answer to the same presentation a no-op.
void ImageSource::finish(const QImage* image) {
  if (!m_presenting) return;
  m_presenting = false;
  // The callbacks are moved out first, so a callback can call present() again without its own
  // state being overwritten.
  auto picked = std::move(m_picked);
  auto cancelled = std::move(m_cancelled);
  m_picked = nullptr;
  m_cancelled = nullptr;
  if (m_dialog) {
    // Disconnecting before close() stops the dialog's rejected signal from calling cancel() again.
    m_dialog->disconnect(this);
    m_dialog->close();
  }
  if (image) {
    const QImage result = m_editing ? centreSquare(*image) : *image;
    // After the chooser has gone, as the phone's dismissal completion runs.
    Scheduler::instance().after(0, nullptr, [picked, result] {
      if (picked) picked(result);
    });
  } else {
    Scheduler::instance().after(0, nullptr, [cancelled] {
      if (cancelled) cancelled();
    });
  }
}

}  // namespace lumo
