#pragma once
// Artwork as drawn, kept in the caches folder (<caches>/Artwork/): a launch
// after the first reads the pixels of its pictures instead of drawing them
// from their SVG source again (drawing artwork with text in it loads font
// faces of its own). An entry is found by the picture's name, the screen
// scale and the source's own bytes, so that changed artwork is drawn anew; an
// entry that cannot be read whole counts as none.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumo::artwork {

// The picture drawn earlier from this source at this scale; a null image when
// there is none (or it is unreadable).
QImage read(const QString& name, int scale, const QByteArray& source);
// Keeps a drawn picture (premultiplied ARGB32); pictures larger than
// kMaxBytes of pixels are not kept (they are plain shapes, cheap to draw).
void keep(const QString& name, int scale, const QByteArray& source, const QImage& drawn);
constexpr qsizetype kMaxBytes = 256 * 1024;

}  // namespace lumo::artwork
