#pragma once
// Views laid out in points (one widget pixel is one point; pictures are drawn
// at the screen profile's pixel scale). UIKit-like behaviour the screens rely
// on: frames, background colours with alpha, corner radius and borders, tags,
// taking touches on/off, single-touch callbacks; labels, buttons with per-state
// looks, and image views.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumo {

QColor rgb(int r, int g, int b, double alpha = 1.0);
// The theme red of bars, main buttons, borders and the selected tab title.
QColor themeRed();

namespace fonts {
QFont system(double points, bool bold = false);
// "Arial", "Helvetica" and others, with fallbacks for CJK glyphs.
QFont named(const QString& family, double points, bool bold = false);
}  // namespace fonts

// Pictures by name from the program's resources, drawn at the screen scale.
namespace images {
// Pictures are kept once drawn, for every later call; a large picture that
// shows once is drawn without being kept, so that its pixels go with the
// views that show it.
enum class Keep { Yes, No };
QPixmap named(const QString& name, Keep keep = Keep::Yes);  // null pixmap when there is no such picture
QSizeF pointSize(const QPixmap& pixmap);
// A 1x1-point picture filled with a colour.
QPixmap filled(const QColor& color, QSizeF points = QSizeF(1, 1));
}  // namespace images

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A press on a view that takes taps (a button, a picture with a tap), shared
// with the scroll views around it as on the phone: while it stays within a
// few points of where it began it is the view's, a tap when released; once it
// moves further, the nearest scroll view around the view that scrolls that
// way takes it over as its own drag from where it began, and the view gets
// no tap. With no such scroll view the press stays the view's. The view
// keeps the mouse and hands each later move and the release on.
class PressTracker {
 public:
  void begin(QWidget* owner, const QMouseEvent* e);
  // Whether the press is (from this move on, or was already) a scroll view's
  // drag: the view drops its highlight and takes no tap.
  bool moved(const QMouseEvent* e);
  // Whether the press ended as a scroll view's drag: no tap.
  bool ended(const QMouseEvent* e);

 private:
  QPointer<QWidget> m_owner;
  QPointer<QWidget> m_scroll;
  QPointF m_pressGlobal;
  bool m_active = false;
  bool m_decided = false;
  bool m_handedOver = false;
};

class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  View(const QRectF& frame, QWidget* parent);

  void setFrame(const QRectF& frame);
  QRectF frame() const;
  void setBackgroundColor(const QColor& c);
  QColor backgroundColor() const { return m_bg; }
  // Opacity of this view's own drawing.
  void setAlpha(double a);
  double alpha() const { return m_alpha; }
  void setCornerRadius(double r);
  double cornerRadius() const { return m_radius; }
  void setBorder(const QColor& color, double width);
  QColor borderColor() const { return m_borderColor; }
  double borderWidth() const { return m_borderWidth; }
  // Whether the background covers the whole view: a plain opaque colour,
  // drawn whole, square, without a border.
  bool paintsOpaque() const;
  void setTag(int tag) { m_tag = tag; }
  int tag() const { return m_tag; }
  // Whether the view and its subviews take touches (distinct from disabled).
  void setUserInteractionEnabled(bool on);
  bool isUserInteractionEnabled() const;
  // The first view with the tag in the subtree (the view itself included).
  static View* viewWithTag(QWidget* root, int tag);
  void addSubview(QWidget* child);
  void insertSubviewLowest(QWidget* child);
  void bringSubviewToFront(QWidget* child);
  void removeFromSuperview();
  // Single-touch callbacks in this view's coordinates. Setting one makes the
  // view take touches itself.
  void setTouchHandler(std::function<void(TouchPhase, QPointF)> handler);
  // Delivers a touch as if the customer made it (tests, and the mouse here).
  // An ended or cancelled touch closes the mouse press in progress: its later
  // moves and its release are not delivered.
  void sendTouch(TouchPhase phase, QPointF pos);

 protected:
  // A mouse press in progress is cancelled when the view goes off display or
  // its window stops being the one that has the mouse.
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void paintBackground(QPainter& p);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // A view whose background covers it is declared opaque, so that nothing
  // under it (its superview's background, the views behind) is painted only
  // to be covered.
  void refreshOpaque();

  QColor m_bg = Qt::transparent;
  double m_alpha = 1.0;
  double m_radius = 0;
  QColor m_borderColor = Qt::transparent;
  double m_borderWidth = 0;
  int m_tag = 0;
  std::function<void(TouchPhase, QPointF)> m_touch;
  bool m_tracking = false;
  QPointF m_lastTouch;
};

class Label : public View {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  Label(const QRectF& frame, QWidget* parent);
  void setText(const QString& t);
  QString text() const { return m_text; }
  void setFont(const QFont& f);
  QFont font() const { return m_font; }
  void setTextColor(const QColor& c);
  QColor textColor() const { return m_color; }
  void setAlignment(Qt::Alignment a);
  Qt::Alignment alignment() const { return m_align; }
  // 0 = any number of lines. A label of more than one line ends a line at
  // each line break of its text ("\n", "\r\n", "\r"); a one-line label
  // draws the whole text on its one line.
  void setNumberOfLines(int n);
  int numberOfLines() const { return m_lines; }
  void setWrapByCharacter(bool on);
  // A text that does not show whole (wider than the view on one line, more
  // lines than the limit or the height allow) is drawn in a smaller font,
  // down to this size (0: never), before its end is cut with "…".
  void setMinimumFontSize(double points);
  // The font the text is drawn in (smaller than font() when shrunk to fit).
  QFont shownFont() const;
  // Whether the whole text shows: one line no wider than the view, or all
  // its lines within the line limit and the height.
  bool showsWholeText() const;
  // Lines the text takes at the view's width (after the line limit).
  int shownLineCount() const;
  // Height the text needs at a width, with a font, at most maxHeight.
  static double heightForText(const QString& text, const QFont& font, double width, double maxHeight = 1e6);
  // The start of a text that is all that can show in `lines` lines of `width`.
  static QString visiblePart(QStringView text, double width, int lines);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Lines laid out for showing: the line limit, and what the height holds.
  int shownLineLimit(const QFont& font) const;
  bool wholeTextFits(const QFont& font) const;
  // One line as drawn: its text (elided where it is cut) and the start of its
  // baseline.
  struct DrawnLine {
    QString text;
    QPointF origin;
  };
  // The text laid out for the size it was laid out at, kept from one paint to
  // the next until the text, the font, the size or a layout setting changes.
  void layOutLines();
  void forgetLines() { m_linesValid = false; }
  std::vector<DrawnLine> m_drawnLines;
  QFont m_shownFont;  // the font the lines were laid out in, shrunk to fit where allowed
  QSize m_linesSize;
  bool m_linesValid = false;
  QString m_text;
  QFont m_font;
  QColor m_color = Qt::black;
  Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
  int m_lines = 1;
  bool m_charWrap = false;
  int m_minPixels = 0;
};

class Button : public View {
  Q_OBJECT
 public:
  enum State { Normal = 0, Highlighted = 1, Selected = 2, Disabled = 3 };
  explicit Button(QWidget* parent = nullptr);
  Button(const QRectF& frame, QWidget* parent);

  void setTitle(const QString& t, State s = Normal);
  QString title(State s = Normal) const;
  QString currentTitle() const;
  void setTitleColor(const QColor& c, State s = Normal);
  QColor currentTitleColor() const;
  void setImage(const QPixmap& p, State s = Normal);
  QPixmap currentImage() const;
  void setBackgroundImage(const QPixmap& p, State s = Normal);
  QPixmap currentBackgroundImage() const;
  void setTitleFont(const QFont& f);
  QFont titleFont() const { return m_font; }
  void setImageInsets(const QMargins& m) {
    m_imageInsets = m;
    update();
  }
  void setContentAlignment(Qt::Alignment a) {
    m_contentAlign = a;
    update();
  }
  void setEnabled(bool on);
  bool isEnabled() const { return m_enabled; }
  void setSelected(bool on);
  bool isSelected() const { return m_selected; }
  bool isHighlighted() const { return m_pressed && m_inside; }
  State currentState() const;
  // The tap (touch up inside) with the sender.
  void setOnTap(std::function<void(Button*)> fn) { m_onTap = std::move(fn); }
  // Performs a customer's tap when the button would take it.
  void tap();

 signals:
  void tapped(lumo::Button* sender);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  template <typename T>
  T lookup(const QHash<int, T>& h, const T& none) const;
  QHash<int, QString> m_titles;
  QHash<int, QColor> m_titleColors;
  QHash<int, QPixmap> m_images;
  QHash<int, QPixmap> m_backgrounds;
  QFont m_font;
  QMargins m_imageInsets;
  Qt::Alignment m_contentAlign = Qt::AlignCenter;
  bool m_enabled = true;
  bool m_selected = false;
  bool m_pressed = false;
  bool m_inside = false;
  PressTracker m_press;
  std::function<void(Button*)> m_onTap;
};

class ImageView : public View {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);
  ImageView(const QRectF& frame, QWidget* parent);
  void setImage(const QPixmap& p);
  void setImageNamed(const QString& name, images::Keep keep = images::Keep::Yes);
  QPixmap image() const { return m_pixmap; }
  QString imageName() const { return m_name; }
  // A tap recogniser; the view then takes touches.
  void setOnTap(std::function<void()> fn);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPixmap m_pixmap;
  QString m_name;
  PressTracker m_press;
  std::function<void()> m_onTap;
};

}  // namespace lumo
