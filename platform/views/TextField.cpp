/*
 * Turns every customer edit of a QLineEdit into a (start, length, replacement) request that the
 * ShouldChange filter may refuse, and tracks which field holds the keyboard. Key presses,
 * input-method commits, pastes and cuts become customerReplace calls. Edits the line edit makes by
 * itself go through routeOwnEdit, which lets the edit happen, measures the difference, undoes it
 * and replays it through customerReplace. One process-wide responder pointer, which TextView reads
 * through currentFirstResponder, names the editing field; startEditing and endEditing post
 * keyboard will-show and will-hide as it changes.
 */
#include "platform/views/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/views/View.h"

namespace lumo {

namespace {
// Being a QPointer, a destroyed field reads as null rather than dangling; every TextField compares
// itself with this one shared pointer to know whether it is editing.
QPointer<TextField>& responder() {
  static QPointer<TextField> r;
  return r;
}
}  // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setFrame(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
  // Only a tap or the screen's own call gives a field the keyboard: the window
  // must not hand focus to the first field when it is activated, nor move it
  // to the next field when the focused one goes off display.
  setFocusPolicy(Qt::ClickFocus);
  setFont(fonts::system(15));
  setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  // Qt does not emit textEdited for setText, so only the line edit's own edits reach here;
  // m_ownEdit silences them while routeOwnEdit runs, because customerReplace reports the change
  // itself.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!m_ownEdit && m_onChanged) m_onChanged();
  });
  connect(this, &QLineEdit::returnPressed, this, [this] {
    if (m_onReturn) m_onReturn();
  });
  if (parent) show();
}

TextField::TextField(const QRectF& frame, QWidget* parent) : TextField(parent) { setFrame(frame); }

// QLineEdit::setText emits no textEdited and skips customerReplace, so neither the filter nor
// onChanged hears it.
void TextField::setText(const QString& t) { QLineEdit::setText(t); }

void TextField::setSecureTextEntry(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

void TextField::setKeyboardType(Keyboard k) {
  m_keyboard = k;
  Qt::InputMethodHints h = Qt::ImhNone;
  switch (k) {
    case Keyboard::Number: h = Qt::ImhDigitsOnly; break;
    case Keyboard::Phone: h = Qt::ImhDialableCharactersOnly; break;
    case Keyboard::Decimal: h = Qt::ImhFormattedNumbersOnly; break;
    case Keyboard::Ascii: h = Qt::ImhPreferLatin; break;
    default: break;
  }
  setInputMethodHints(h);
}

void TextField::setTextColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, c);
  setPalette(pal);
}

void TextField::setFontPoints(double points, bool bold) { setFont(fonts::system(points, bold)); }

bool TextField::showsWholePlaceholder() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
  // The line edit keeps two pixels clear on either side of its text.
  constexpr int kSideMargin = 2;
  // Example: a contents rect 100 px wide holds a placeholder whose advance is at most 96 px.
  return QFontMetricsF(font()).horizontalAdvance(placeholderText()) <= area.width() - 2 * kSideMargin;
}

bool TextField::becomeFirstResponder() {
  if (!isVisible() && !(m_invisible && parentWidget() && parentWidget()->isVisible())) return false;
  if (responder() == this) {
    // Holding it already; the window's focus comes back to it.
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (m_shouldBegin && !m_shouldBegin()) return false;
  // The old responder resigns before this field takes the pointer, so its will-hide is posted
  // before this field's will-show.
  if (TextField* old = responder(); old && old != this) old->resignFirstResponder();
  responder() = this;
  setFocus(Qt::OtherFocusReason);
  startEditing();
  return true;
}

void TextField::resignFirstResponder() {
  if (responder() != this) return;
  responder() = nullptr;
  if (hasFocus()) clearFocus();
  endEditing();
}

bool TextField::isFirstResponder() const { return responder() == this; }
TextField* TextField::currentFirstResponder() { return responder(); }

void TextField::startEditing() {
  if (m_editing) return;
  m_editing = true;
  if (m_onBegin) m_onBegin();
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kKeyboardWillShow), this,
                                           {{QStringLiteral("height"), Settings::instance().keyboardHeight()}});
}

void TextField::endEditing() {
  if (!m_editing) return;
  m_editing = false;
  if (m_onEnd) m_onEnd();
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kKeyboardWillHide), this);
}

void TextField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Focus from a click arrives here without becomeFirstResponder, so the veto, the takeover and
  // the start are repeated; a veto drops the focus again.
  if (responder() != this) {
    if (m_shouldBegin && !m_shouldBegin()) {
      clearFocus();
      return;
    }
    if (TextField* old = responder(); old && old != this) old->resignFirstResponder();
    responder() = this;
    startEditing();
  }
}

void TextField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Losing the window's focus (another window, the tests' harness) keeps the
  // responder; only an explicit resign or another field taking it ends editing.
}

void TextField::hideEvent(QHideEvent* e) {
  QLineEdit::hideEvent(e);
  // Taken off display by the program (not the window minimised): the keyboard goes.
  if (!e->spontaneous() && responder() == this) resignFirstResponder();
}

void TextField::mousePressEvent(QMouseEvent* e) {
  // A refused press never reaches the line edit, so the cursor and the selection stay where they
  // were.
  if (responder() != this && !becomeFirstResponder()) return;
  QLineEdit::mousePressEvent(e);
}

void TextField::mouseReleaseEvent(QMouseEvent* e) {
  routeOwnEdit([&] { QLineEdit::mouseReleaseEvent(e); });
}

void TextField::routeOwnEdit(const std::function<void()>& edit) {
  const QString before = QLineEdit::text();
  const int cursor = cursorPosition();
  m_ownEdit = true;
  edit();
  m_ownEdit = false;
  const QString after = QLineEdit::text();
  if (after == before) return;
  // The changed range: what lies between the common start and the common end,
  // never splitting a surrogate pair.
  const int nb = int(before.size()), na = int(after.size());
  int prefix = 0;
  while (prefix < nb && prefix < na && before[prefix] == after[prefix]) ++prefix;
  // Example: before is "a" plus a surrogate pair and after differs only in the pair's low unit;
  // the loop stops at 2, inside the pair, and this steps back to 1 so the whole pair is replaced.
  if (prefix > 0 && before[prefix - 1].isHighSurrogate()) --prefix;
  int suffix = 0;
  while (suffix < nb - prefix && suffix < na - prefix && before[nb - 1 - suffix] == after[na - 1 - suffix]) ++suffix;
  // before[nb - suffix] is the first unit of the common end; a low surrogate there means that end
  // begins inside a pair, so it is shrunk by one unit to keep the pair whole.
  if (suffix > 0 && before[nb - suffix].isLowSurrogate()) --suffix;
  // The line edit's own change is undone and the cursor restored before customerReplace reapplies
  // it, so a refused change leaves the text as it was.
  QLineEdit::setText(before);
  setCursorPosition(cursor);
  customerReplace(prefix, nb - prefix - suffix, after.mid(prefix, na - prefix - suffix));
}

void TextField::setInvisibleInput(bool on) {
  m_invisible = on;
  if (on) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setGeometry(QRect(0, 0, 1, 1));
    show();
  }
  update();
}

void TextField::paintEvent(QPaintEvent* e) {
  if (m_invisible) return;
  QLineEdit::paintEvent(e);
}

void TextField::selectionRange(int* start, int* length) const {
  if (hasSelectedText()) {
    *start = selectionStart();
    *length = selectionLength();
  } else {
    *start = cursorPosition();
    *length = 0;
  }
}

bool TextField::customerReplace(int start, int length, const QString& replacement) {
  const QString before = QLineEdit::text();
  // Out-of-range positions are clamped before the filter sees them: on "abc", start 5 and length 2
  // become 3 and 0.
  start = qBound(0, start, int(before.size()));
  length = qBound(0, length, int(before.size()) - start);
  if (m_shouldChange && !m_shouldChange(start, length, replacement)) return false;
  QString after = before;
  after.replace(start, length, replacement);
  if (after == before) return true;
  QLineEdit::setText(after);
  setCursorPosition(start + int(replacement.size()));
  if (m_onChanged) m_onChanged();
  return true;
}

bool TextField::customerType(const QString& text) {
  int s, l;
  selectionRange(&s, &l);
  return customerReplace(s, l, text);
}

bool TextField::customerPaste(const QString& text) { return customerType(text); }

bool TextField::changeFitsLimit(const QString& current, int start, int length, const QString& replacement, int limit) {
  // Example with limit 5: on "12345" a change starting at 5 is refused; on "123", inserting "ab"
  // gives 3 - 0 + 2 = 5 and passes, while "abc" gives 6 and fails.
  if (start >= limit) return false;
  if (replacement.isEmpty()) return true;
  return int(current.size()) - length + int(replacement.size()) <= limit;
}

bool TextField::onlyDigits(const QString& replacement) {
  for (const QChar c : replacement)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool TextField::customerBackspace() {
  int s, l;
  selectionRange(&s, &l);
  if (l == 0) {
    if (s == 0) return false;
    const QString t = QLineEdit::text();
    // Example: with the cursor at 3, after a surrogate pair at 1 and 2, both units go: s becomes 1
    // and l 2.
    l = (s >= 2 && t[s - 1].isLowSurrogate() && t[s - 2].isHighSurrogate()) ? 2 : 1;
    s -= l;
  }
  return customerReplace(s, l, QString());
}

void TextField::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Paste) {
    customerPaste(QApplication::clipboard()->text());
    e->accept();
    return;
  }
  if (e == QKeySequence::Cut) {
    if (hasSelectedText()) {
      const QString sel = selectedText();
      // The clipboard gets the cut text only if the filter accepts the deletion, and never from
      // secure entry.
      if (customerReplace(selectionStart(), selectionLength(), QString()) && !isSecureTextEntry())
        QApplication::clipboard()->setText(sel);
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    customerBackspace();
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Delete) {
    int s, l;
    selectionRange(&s, &l);
    // With no selection, Delete removes the unit after the cursor; at the end of the text l stays
    // 0 and the filter is not asked.
    if (l == 0 && s < QLineEdit::text().size()) l = 1;
    if (l > 0) customerReplace(s, l, QString());
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (m_onReturn) m_onReturn();
    e->accept();
    return;
  }
  const QString t = e->text();
  if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    customerType(t);
    e->accept();
    return;
  }
  // Cursor movement and the like; an edit of the line edit's own key bindings
  // goes through the filter too.
  routeOwnEdit([&] { QLineEdit::keyPressEvent(e); });
}

void TextField::inputMethodEvent(QInputMethodEvent* e) {
  if (e->commitString().isEmpty() && e->replacementLength() == 0) {
    QLineEdit::inputMethodEvent(e);  // pre-edit text only
    return;
  }
  int s, l;
  selectionRange(&s, &l);
  if (e->replacementLength() > 0) {
    // replacementStart is relative to the cursor: with the cursor at 5, a start of -2 and a length
    // of 2 replace units 3 and 4.
    s = cursorPosition() + e->replacementStart();
    l = e->replacementLength();
  }
  customerReplace(s, l, e->commitString());
  e->accept();
}

}  // namespace lumo
