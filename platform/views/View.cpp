#include "platform/views/View.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/views/ArtworkCache.h"

namespace lumo {

QColor rgb(int r, int g, int b, double alpha) {
  QColor c(r, g, b);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

QColor themeRed() { return QColor(208, 17, 38); }

namespace fonts {
static QStringList fallbacks() {
  return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")};
}
QFont system(double points, bool bold) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")} +
                fallbacks());
  f.setPixelSize(qMax(1, qRound(points)));
  f.setBold(bold);
  return f;
}
QFont named(const QString& family, double points, bool bold) {
  QFont f;
  f.setFamilies(QStringList{family, QStringLiteral("Liberation Sans")} + fallbacks());
  f.setPixelSize(qMax(1, qRound(points)));
  f.setBold(bold);
  return f;
}
}  // namespace fonts

namespace images {
QPixmap named(const QString& name, Keep keep) {
  static QHash<QString, QPixmap> cache;
  const int scale = Settings::instance().screen().scale;
  const QString key = name + QLatin1Char('@') + QString::number(scale);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QPixmap pm;
  const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
  QFile source(svg);
  if (!name.isEmpty() && source.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = source.readAll();
    QImage img = artwork::read(name, scale, bytes);
    if (img.isNull()) {
      // Drawn through Qt's SVG image plugin, which comes in with the first
      // picture not yet kept (a launch with all its artwork kept never loads
      // the SVG libraries). Our artwork's size is its view box, in points.
      QBuffer drawing;
      drawing.setData(bytes);
      drawing.open(QIODevice::ReadOnly);
      QImageReader reader(&drawing, "svg");
      const QSize pts = reader.size();
      if (pts.isValid()) reader.setScaledSize(pts * scale);
      img = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      if (!img.isNull()) artwork::keep(name, scale, bytes, img);
    }
    // The ratio on the image itself, so that the pixmap takes over its pixels
    // instead of copying them.
    img.setDevicePixelRatio(scale);
    pm = QPixmap::fromImage(std::move(img));
  } else {
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    if (!name.isEmpty() && pm.load(png)) pm.setDevicePixelRatio(2);
  }
  if (keep == Keep::Yes) cache.insert(key, pm);
  return pm;
}
QSizeF pointSize(const QPixmap& pixmap) { return QSizeF(pixmap.size()) / pixmap.devicePixelRatio(); }
QPixmap filled(const QColor& color, QSizeF points) {
  const int scale = Settings::instance().screen().scale;
  QPixmap pm((points * scale).toSize());
  pm.fill(color);
  pm.setDevicePixelRatio(scale);
  return pm;
}
}  // namespace images

// ---------------------------------------------------------------- View

View::View(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(false);
  if (parent) show();
}

View::View(const QRectF& frame, QWidget* parent) : View(parent) { setFrame(frame); }

void View::setFrame(const QRectF& f) { setGeometry(f.toRect()); }
QRectF View::frame() const { return QRectF(geometry()); }
void View::setBackgroundColor(const QColor& c) {
  m_bg = c;
  refreshOpaque();
  update();
}
void View::setAlpha(double a) {
  m_alpha = qBound(0.0, a, 1.0);
  refreshOpaque();
  update();
}
void View::setCornerRadius(double r) {
  m_radius = r;
  refreshOpaque();
  update();
}
void View::setBorder(const QColor& color, double width) {
  m_borderColor = color;
  m_borderWidth = width;
  refreshOpaque();
  update();
}
bool View::paintsOpaque() const {
  return m_bg.alpha() == 255 && m_alpha >= 1.0 && m_radius <= 0 && (m_borderWidth <= 0 || m_borderColor.alpha() == 0);
}
void View::refreshOpaque() {
  const bool opaque = paintsOpaque();
  if (opaque != testAttribute(Qt::WA_OpaquePaintEvent)) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}
void View::setUserInteractionEnabled(bool on) { setAttribute(Qt::WA_TransparentForMouseEvents, !on); }
bool View::isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }

View* View::viewWithTag(QWidget* root, int tag) {
  if (!root) return nullptr;
  if (auto* v = qobject_cast<View*>(root); v && v->tag() == tag) return v;
  for (QObject* o : root->children()) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      if (w->isWindow()) continue;
      if (View* found = viewWithTag(w, tag)) return found;
    }
  }
  return nullptr;
}

void View::addSubview(QWidget* child) {
  if (!child) return;
  child->setParent(this);
  child->raise();
  child->show();
}

void View::insertSubviewLowest(QWidget* child) {
  if (!child) return;
  child->setParent(this);
  child->lower();
  child->show();
}

void View::bringSubviewToFront(QWidget* child) {
  if (child && child->parentWidget() == this) child->raise();
}

void View::removeFromSuperview() {
  hide();
  setParent(nullptr);
  deleteLater();
}

void View::setTouchHandler(std::function<void(TouchPhase, QPointF)> handler) {
  m_touch = std::move(handler);
  if (m_touch) setUserInteractionEnabled(true);
}

void View::sendTouch(TouchPhase phase, QPointF pos) {
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) m_tracking = false;
  if (m_touch) m_touch(phase, pos);
}

bool View::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
      if (m_tracking) {
        m_tracking = false;
        if (m_touch) m_touch(TouchPhase::Cancelled, m_lastTouch);
      }
      break;
    default: break;
  }
  return QWidget::event(e);
}

void View::paintBackground(QPainter& p) {
  if (m_bg.alpha() == 0 && (m_borderWidth <= 0 || m_borderColor.alpha() == 0)) return;
  p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
  p.setOpacity(m_alpha);
  const QRectF r =
      QRectF(rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2);
  QPainterPath path;
  if (m_radius > 0)
    path.addRoundedRect(r, m_radius, m_radius);
  else
    path.addRect(r);
  if (m_bg.alpha() > 0) p.fillPath(path, m_bg);
  if (m_borderWidth > 0 && m_borderColor.alpha() > 0) p.strokePath(path, QPen(m_borderColor, m_borderWidth));
  p.setOpacity(1.0);
}

void View::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintBackground(p);
}

void View::mousePressEvent(QMouseEvent* e) {
  if (!m_touch || e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  m_tracking = true;
  m_lastTouch = e->position();
  m_touch(TouchPhase::Began, e->position());
}
void View::mouseMoveEvent(QMouseEvent* e) {
  if (!m_touch || !m_tracking) {
    e->ignore();
    return;
  }
  m_lastTouch = e->position();
  m_touch(TouchPhase::Moved, e->position());
}
void View::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_touch || !m_tracking) {
    e->ignore();
    return;
  }
  m_tracking = false;
  m_touch(TouchPhase::Ended, e->position());
}

// ---------------------------------------------------------------- Label

namespace {
// Line pitch as the phone's system font sets it (about 1.2 times the size);
// the CJK fallback font here would otherwise make every line a third taller.
double linePitch(const QFont& font) {
  const double natural = QFontMetricsF(font).height();
  const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
  return qMin(natural, std::ceil(size * 1.2));
}

struct LaidOut {
  QList<QTextLine> lines;
  std::unique_ptr<QTextLayout> layout;
};

}  // namespace

// No glyph that shows is narrower than a point, so a line holds at most about
// `width` characters. Only this part is measured and drawn, however long the
// text (a server message of a million characters).
QString Label::visiblePart(QStringView text, double width, int lines) {
  const qint64 perLine = qint64(std::ceil(qBound(0.0, width, 1e5))) + 2;
  const qint64 cap = (qint64(qBound(1, lines, 100000)) + 1) * perLine;
  if (text.size() <= cap) return text.toString();
  qsizetype n = qsizetype(cap);
  if (text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n).toString();
}

namespace {

// The text as laid out on more than one line: its line breaks ("\n",
// "\r\n", "\r") end lines. The length stays, so that positions in the laid-out
// text are those of the text ("\r\n" becomes a zero-width space and the break).
QString withLineBreaks(const QString& text) {
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return text;
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out.at(i);
    if (c == QLatin1Char('\n'))
      out[i] = QChar::LineSeparator;
    else if (c == QLatin1Char('\r'))
      out[i] = i + 1 < out.size() && out.at(i + 1) == QLatin1Char('\n') ? QChar(0x200B) : QChar(QChar::LineSeparator);
  }
  return out;
}

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// Lines that fit a height (at least one).
int linesIn(double height, const QFont& font) { return qMax(1, int(std::floor((height + 0.5) / linePitch(font)))); }

// Lays out at most maxLines lines (0: no limit) of the part of the text that
// can show in them. A single-line text is not wrapped; what passes the width
// is cut when drawn. Any other text ends a line at each of its line breaks.
std::unique_ptr<QTextLayout> layoutText(const QString& fullText, const QFont& font, double width, bool charWrap,
                                        int maxLines, bool singleLine, int* lineCount, double* height) {
  const QString part = maxLines > 0 ? Label::visiblePart(fullText, width, maxLines) : fullText;
  auto layout = std::make_unique<QTextLayout>(singleLine ? part : withLineBreaks(part), font);
  QTextOption opt;
  opt.setWrapMode(charWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(opt);
  layout->beginLayout();
  double y = 0;
  int n = 0;
  while (true) {
    if (maxLines > 0 && n >= maxLines) break;
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(singleLine ? 1e6 : width);
    line.setPosition(QPointF(0, y));
    y += linePitch(font);
    ++n;
  }
  layout->endLayout();
  if (lineCount) *lineCount = n;
  if (height) *height = y;
  return layout;
}
}  // namespace

Label::Label(QWidget* parent) : View(parent), m_font(fonts::system(17)) { setUserInteractionEnabled(false); }
Label::Label(const QRectF& frame, QWidget* parent) : Label(parent) { setFrame(frame); }

void Label::setText(const QString& t) {
  // A cell reused for the row it showed gets the same texts again.
  if (t == m_text && t.isNull() == m_text.isNull()) return;
  m_text = t;
  forgetLines();
  update();
}
void Label::setFont(const QFont& f) {
  if (f == m_font) return;
  m_font = f;
  forgetLines();
  update();
}
void Label::setTextColor(const QColor& c) {
  m_color = c;
  update();
}
void Label::setAlignment(Qt::Alignment a) {
  m_align = a;
  if (!(a & Qt::AlignVertical_Mask)) m_align |= Qt::AlignVCenter;
  forgetLines();
  update();
}
void Label::setNumberOfLines(int n) {
  m_lines = n;
  forgetLines();
  update();
}
void Label::setWrapByCharacter(bool on) {
  m_charWrap = on;
  forgetLines();
  update();
}

void Label::setMinimumFontSize(double points) {
  m_minPixels = points > 0 ? qMax(1, qRound(points)) : 0;
  forgetLines();
  update();
}

// Whether the whole text shows in a font: on one line no wider than the view,
// or in no more lines than the limit and the height allow.
bool Label::wholeTextFits(const QFont& font) const {
  if (m_text.isEmpty()) return true;
  const int fit = linesIn(height(), font);
  if (m_lines == 1)
    return !m_text.contains(QLatin1Char('\n')) &&
           QFontMetricsF(font).horizontalAdvance(visiblePart(m_text, width(), 1)) <= width() &&
           linePitch(font) <= height() + 0.5;
  const int limit = m_lines > 0 ? qMin(m_lines, fit) : fit;
  int n = 0;
  layoutText(m_text, font, width(), m_charWrap, limit + 1, false, &n, nullptr);
  return n <= limit && n * linePitch(font) <= height() + 0.5;
}

QFont Label::shownFont() const {
  if (m_minPixels <= 0 || m_text.isEmpty() || m_font.pixelSize() <= 0) return m_font;
  QFont f = m_font;
  for (int px = m_font.pixelSize(); px > m_minPixels; --px) {
    f.setPixelSize(px);
    if (wholeTextFits(f)) return f;
  }
  f.setPixelSize(qMin(m_minPixels, m_font.pixelSize()));
  return f;
}

bool Label::showsWholeText() const { return wholeTextFits(shownFont()); }

int Label::shownLineCount() const {
  int n = 0;
  double h = 0;
  const QFont font = shownFont();
  layoutText(m_text, font, width(), m_charWrap, shownLineLimit(font), m_lines == 1, &n, &h);
  // Lines below the bottom edge are not shown.
  int fit = 0;
  double y = 0;
  const double lh = linePitch(font);
  while (fit < n && y + lh <= height() + 0.5) {
    y += lh;
    ++fit;
  }
  return m_text.isEmpty() ? 0 : qMax(1, fit);
}

double Label::heightForText(const QString& text, const QFont& font, double width, double maxHeight) {
  double h = 0;
  // One line more than the height holds is enough to know that it is full.
  const int limit = maxHeight < 1e5 ? linesIn(maxHeight, font) + 1 : 0;
  layoutText(text, font, width, false, limit, false, nullptr, &h);
  return qMin(std::ceil(h), maxHeight);
}

int Label::shownLineLimit(const QFont& font) const {
  const int fit = linesIn(height(), font);
  return m_lines > 0 ? qMin(m_lines, fit) : fit;
}

// Lays out what the label shows, line by line, for its size now.
void Label::layOutLines() {
  m_linesValid = true;
  m_linesSize = size();
  std::vector<DrawnLine>& out = m_drawnLines;
  out.clear();
  const QString& text = m_text;
  m_shownFont = shownFont();
  const QFont& font = m_shownFont;
  const double width = this->width(), height = this->height();
  const Qt::Alignment align = m_align;
  const int lines = m_lines;
  const bool charWrap = m_charWrap;
  if (text.isEmpty()) return;
  int n = 0;
  double h = 0;
  auto layout = layoutText(text, font, width, charWrap, shownLineLimit(font), lines == 1, &n, &h);
  // Keep to lines that fit the height, as a label cuts what it cannot show.
  const double lh = n > 0 ? linePitch(font) : 0;
  int shown = n;
  while (shown > 1 && shown * lh > height + 0.5) --shown;
  const double textH = shown * lh;
  double top = 0;
  if (align & Qt::AlignVCenter)
    top = (height - textH) / 2;
  else if (align & Qt::AlignBottom)
    top = height - textH;
  const QFontMetricsF fm(font);
  for (int i = 0; i < shown; ++i) {
    QTextLine line = layout->lineAt(i);
    const bool last = i == shown - 1;
    const bool cut = last && (line.textStart() + line.textLength() < text.size());
    QString lineText = text.mid(line.textStart(), line.textLength());
    // A line that a line break ends.
    const bool broken = lines != 1 && !lineText.isEmpty() && isLineBreak(lineText.back());
    if (broken)
      while (!lineText.isEmpty() && isLineBreak(lineText.back())) lineText.chop(1);
    if (lines == 1 || cut) {
      if (cut && !charWrap && broken)
        lineText = fm.elidedText(lineText + QChar(0x2026), Qt::ElideRight, width);
      else if (cut && !charWrap)
        lineText =
            fm.elidedText(Label::visiblePart(QStringView(text).mid(line.textStart()), width, 1), Qt::ElideRight, width);
      else if (cut)
        lineText = text.mid(line.textStart(), line.textLength());
      // One line wider than the view ends with "…".
      if (!cut && lines == 1 && fm.horizontalAdvance(lineText) > width)
        lineText = fm.elidedText(Label::visiblePart(lineText, width, 1), Qt::ElideRight, width);
    }
    while (lineText.endsWith(QLatin1Char('\n'))) lineText.chop(1);
    const double w = fm.horizontalAdvance(lineText);
    double x = 0;
    if (align & Qt::AlignHCenter)
      x = (width - w) / 2;
    else if (align & Qt::AlignRight)
      x = width - w;
    // The glyphs sit centred in their line pitch.
    const double baseline = top + i * lh + (lh - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    if (!lineText.isEmpty()) out.push_back({lineText, QPointF(x, baseline)});
  }
}

void Label::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  if (m_text.isEmpty()) return;
  if (!m_linesValid || m_linesSize != size()) layOutLines();
  if (m_drawnLines.empty()) return;
  QPainter p(this);
  p.setOpacity(alpha());
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(m_color);
  p.setFont(m_shownFont);
  // Only the lines that reach the area being painted: a scrolled page paints
  // the strip that comes into view, and what that costs does not grow with
  // the text's length. A line's glyphs may reach past its pitch (accents, a
  // fallback font's taller glyphs), so the lines a pitch beyond are drawn too.
  const QFontMetricsF fm(m_shownFont);
  const double reach = fm.ascent() + fm.descent() + linePitch(m_shownFont);
  const QRect area = e->rect();
  auto line = std::lower_bound(m_drawnLines.begin(), m_drawnLines.end(), area.top() - reach,
                               [](const DrawnLine& l, double top) { return l.origin.y() < top; });
  for (; line != m_drawnLines.end() && line->origin.y() <= area.bottom() + 1 + reach; ++line)
    p.drawText(line->origin, line->text);
}

// ---------------------------------------------------------------- Button

Button::Button(QWidget* parent) : View(parent), m_font(fonts::system(15)) { m_titleColors.insert(Normal, Qt::white); }
Button::Button(const QRectF& frame, QWidget* parent) : Button(parent) { setFrame(frame); }

template <typename T>
T Button::lookup(const QHash<int, T>& h, const T& none) const {
  const State s = currentState();
  auto it = h.constFind(s);
  if (it != h.constEnd()) return *it;
  if (s == Highlighted && m_selected) {
    auto sel = h.constFind(Selected);
    if (sel != h.constEnd()) return *sel;
  }
  auto n = h.constFind(Normal);
  return n != h.constEnd() ? *n : none;
}

Button::State Button::currentState() const {
  if (!m_enabled) return Disabled;
  if (isHighlighted()) return Highlighted;
  if (m_selected) return Selected;
  return Normal;
}

void Button::setTitle(const QString& t, State s) {
  m_titles.insert(s, t);
  update();
}
QString Button::title(State s) const { return m_titles.value(s); }
QString Button::currentTitle() const { return lookup(m_titles, QString()); }
void Button::setTitleColor(const QColor& c, State s) {
  m_titleColors.insert(s, c);
  update();
}
QColor Button::currentTitleColor() const { return lookup(m_titleColors, QColor(Qt::white)); }
void Button::setImage(const QPixmap& p, State s) {
  m_images.insert(s, p);
  update();
}
QPixmap Button::currentImage() const { return lookup(m_images, QPixmap()); }
void Button::setBackgroundImage(const QPixmap& p, State s) {
  m_backgrounds.insert(s, p);
  update();
}
QPixmap Button::currentBackgroundImage() const { return lookup(m_backgrounds, QPixmap()); }
void Button::setTitleFont(const QFont& f) {
  m_font = f;
  update();
}
void Button::setEnabled(bool on) {
  m_enabled = on;
  update();
}
void Button::setSelected(bool on) {
  m_selected = on;
  update();
}

void Button::tap() {
  if (!m_enabled || !isVisible() || !isUserInteractionEnabled()) return;
  if (m_onTap) m_onTap(this);
  emit tapped(this);
}

void Button::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  p.setOpacity(alpha());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const QPixmap bg = currentBackgroundImage();
  if (!bg.isNull()) p.drawPixmap(rect(), bg);
  const QPixmap img = currentImage();
  const QString title = currentTitle();
  const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(m_imageInsets));
  QSizeF imgSize;
  if (!img.isNull()) {
    imgSize = images::pointSize(img);
    if (imgSize.width() > content.width() || imgSize.height() > content.height())
      imgSize.scale(content.size(), Qt::KeepAspectRatio);
  }
  const QFontMetricsF fm(m_font);
  const double titleW = title.isEmpty() ? 0 : qMin(fm.horizontalAdvance(title), content.width() - imgSize.width());
  const double total = imgSize.width() + titleW;
  double x = content.left() + (content.width() - total) / 2;
  if (m_contentAlign & Qt::AlignLeft) x = content.left();
  if (m_contentAlign & Qt::AlignRight) x = content.right() - total;
  if (!img.isNull()) {
    const QRectF ir(x, content.top() + (content.height() - imgSize.height()) / 2, imgSize.width(), imgSize.height());
    p.drawPixmap(ir, img, QRectF(img.rect()));
    x += imgSize.width();
  }
  if (!title.isEmpty()) {
    p.setFont(m_font);
    p.setPen(currentTitleColor());
    const QString shown = fm.elidedText(title, Qt::ElideMiddle, titleW + 0.5);
    p.drawText(QRectF(x, 0, titleW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  }
}

void Button::mousePressEvent(QMouseEvent* e) {
  // A disabled button still swallows the touch, as on the phone, and a drag
  // from it still scrolls.
  e->accept();
  m_press.begin(this, e);
  if (e->button() != Qt::LeftButton || !m_enabled) return;
  m_pressed = true;
  m_inside = true;
  update();
}
void Button::mouseMoveEvent(QMouseEvent* e) {
  if (m_press.moved(e)) {
    // A scroll view's drag now: the press is no tap any more.
    if (m_pressed) {
      m_pressed = false;
      m_inside = false;
      update();
    }
    return;
  }
  if (!m_pressed) return;
  const bool inside = rect().adjusted(-20, -20, 20, 20).contains(e->position().toPoint());
  if (inside != m_inside) {
    m_inside = inside;
    update();
  }
}
void Button::mouseReleaseEvent(QMouseEvent* e) {
  if (m_press.ended(e)) return;
  if (!m_pressed) return;
  const bool inside = m_inside && rect().adjusted(-20, -20, 20, 20).contains(e->position().toPoint());
  m_pressed = false;
  m_inside = false;
  update();
  if (inside && m_enabled) {
    QPointer<Button> self(this);
    if (m_onTap) m_onTap(this);
    if (self) emit tapped(this);
  }
}

// ---------------------------------------------------------------- ImageView

ImageView::ImageView(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }
ImageView::ImageView(const QRectF& frame, QWidget* parent) : ImageView(parent) { setFrame(frame); }

void ImageView::setImage(const QPixmap& p) {
  m_pixmap = p;
  m_name.clear();
  update();
}
void ImageView::setImageNamed(const QString& name, images::Keep keep) {
  m_pixmap = images::named(name, keep);
  m_name = name;
  update();
}
void ImageView::setOnTap(std::function<void()> fn) {
  m_onTap = std::move(fn);
  if (m_onTap) setUserInteractionEnabled(true);
}

void ImageView::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  if (m_pixmap.isNull()) return;
  QPainter p(this);
  p.setOpacity(alpha());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double radius = cornerRadius();
  if (radius <= 0) {
    p.drawPixmap(QRectF(rect()), m_pixmap, QRectF(m_pixmap.rect()));
    return;
  }
  // The picture is clipped to the rounded corners, inside the border.
  p.setRenderHint(QPainter::Antialiasing);
  const double inset = borderColor().alpha() > 0 ? borderWidth() : 0;
  const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath clip;
  clip.addRoundedRect(inner, qMax(0.0, radius - inset), qMax(0.0, radius - inset));
  p.setClipPath(clip);
  p.drawPixmap(QRectF(rect()), m_pixmap, QRectF(m_pixmap.rect()));
}

void ImageView::mousePressEvent(QMouseEvent* e) {
  if (!m_onTap) return View::mousePressEvent(e);
  m_press.begin(this, e);
  e->accept();
}
void ImageView::mouseMoveEvent(QMouseEvent* e) {
  if (!m_onTap) return View::mouseMoveEvent(e);
  m_press.moved(e);
}
void ImageView::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_onTap) return View::mouseReleaseEvent(e);
  if (m_press.ended(e)) return;
  if (rect().contains(e->position().toPoint())) m_onTap();
}

}  // namespace lumo
