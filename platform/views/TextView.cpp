/*
 * Multi-line counterpart of TextField on a QPlainTextEdit: customer edits become customerReplace
 * calls checked by the ShouldChange filter, with line breaks normalised to "\n" so that positions
 * match text(). Editing is tracked by the m_editing flag, not by the shared responder pointer.
 * Becoming responder resigns any TextField responder and posts will-show, and other TextViews end
 * their own editing when they observe that will-show. Resigning posts will-hide and comes from an
 * explicit call or from losing focus within the window.
 */
#include "platform/views/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"

namespace lumo {

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  setContextMenuPolicy(Qt::NoContextMenu);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFont(fonts::system(15));
  setBackgroundColor(Qt::white);
  // Another text input taking the keyboard ends this one's editing.
  NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kKeyboardWillShow),
                                                  [this](const Notification& n) {
                                                    // Only another poster's will-show ends editing here,
                                                    // and no will-hide is posted; m_editing is cleared
                                                    // before clearFocus, so the focusOutEvent that
                                                    // follows finds nothing to resign.
                                                    if (n.object == this || !m_editing) return;
                                                    m_editing = false;
                                                    if (hasFocus()) clearFocus();
                                                    if (m_onEnd) m_onEnd();
                                                  });
  if (parent) show();
}

TextView::TextView(const QRectF& frame, QWidget* parent) : TextView(parent) { setFrame(frame); }

TextView::~TextView() = default;

void TextView::setText(const QString& t) {
  // setPlainText skips customerReplace, so neither the filter nor onChanged hears it.
  setPlainText(t);
  moveCursor(QTextCursor::End);
}

void TextView::setTextColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, c);
  setPalette(pal);
}

void TextView::setFontPoints(double points, bool bold) { setFont(fonts::system(points, bold)); }

void TextView::setBackgroundColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
}

void TextView::setBorder(const QColor& color, double width) {
  // Example: a width of 0.4 becomes 1 pixel and 2.6 becomes 3, while 0 or less removes the frame;
  // the plain frame is drawn in the WindowText colour.
  const int w = width > 0 ? qMax(1, qRound(width)) : 0;
  setFrameShape(w > 0 ? QFrame::Box : QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setLineWidth(w);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
}

bool TextView::becomeFirstResponder() {
  // Already editing answers true without asking the filter again or restoring focus.
  if (m_editing) return true;
  if (!isVisible()) return false;
  if (m_shouldBegin && !m_shouldBegin()) return false;
  // Only the TextField responder is resigned here; any other editing TextView ends on the
  // will-show that startEditing posts.
  if (TextField* tf = TextField::currentFirstResponder()) tf->resignFirstResponder();
  // m_editing is set before setFocus, so the focusInEvent that setFocus triggers returns at once
  // and editing starts only once.
  startEditing();
  setFocus(Qt::OtherFocusReason);
  return true;
}

void TextView::resignFirstResponder() {
  if (!m_editing) return;
  // Cleared before clearFocus, so the focusOutEvent that follows returns at its first check and
  // will-hide is posted once.
  m_editing = false;
  if (hasFocus()) clearFocus();
  if (m_onEnd) m_onEnd();
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kKeyboardWillHide), this);
}

void TextView::startEditing() {
  m_editing = true;
  if (m_onBegin) m_onBegin();
  NotificationCenter::defaultCenter().post(QString::fromLatin1(kKeyboardWillShow), this,
                                           {{QStringLiteral("height"), Settings::instance().keyboardHeight()}});
}

void TextView::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  if (m_editing) return;
  // Focus from a tap or Tab meets the same veto; a refusal drops the focus again.
  if (m_shouldBegin && !m_shouldBegin()) {
    clearFocus();
    return;
  }
  if (TextField* tf = TextField::currentFirstResponder()) tf->resignFirstResponder();
  startEditing();
}

void TextView::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  // Another window taking the focus (the tests' harness, a desktop dialog) keeps the keyboard.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  // Any other reason, such as a click on another widget, Tab or clearFocus, ends editing.
  resignFirstResponder();
}

void TextView::mousePressEvent(QMouseEvent* e) {
  if (!m_editing && !becomeFirstResponder()) return;
  QPlainTextEdit::mousePressEvent(e);
}

void TextView::selectionRange(int* start, int* length) const {
  const QTextCursor c = textCursor();
  *start = c.selectionStart();
  *length = c.selectionEnd() - c.selectionStart();
}

bool TextView::customerReplace(int start, int length, const QString& replacement) {
  // A read-only view refuses every change before the filter is asked.
  if (isReadOnly()) return false;
  const QString before = toPlainText();
  start = qBound(0, start, int(before.size()));
  length = qBound(0, length, int(before.size()) - start);
  // One kind of line break, so that positions stay those of text().
  QString repl = replacement;
  // Example: "a\r\nb" becomes "a\nb" (3 units) and a lone "\r" becomes "\n"; the filter sees the
  // normalised text.
  repl.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (m_shouldChange && !m_shouldChange(start, length, repl)) return false;
  // This comes after the filter, so a backspace with nothing before the cursor is still offered to
  // it.
  if (length == 0 && repl.isEmpty()) return true;
  QTextCursor c = textCursor();
  c.setPosition(start);
  c.setPosition(start + length, QTextCursor::KeepAnchor);
  c.insertText(repl);
  setTextCursor(c);
  ensureCursorVisible();
  // onChanged runs only when the text differs: replacing "a" by "a" is accepted without a
  // callback.
  if (toPlainText() != before && m_onChanged) m_onChanged();
  return true;
}

bool TextView::customerType(const QString& text) {
  int s, l;
  selectionRange(&s, &l);
  return customerReplace(s, l, text);
}

bool TextView::customerPaste(const QString& text) { return customerType(text); }

bool TextView::customerBackspace() {
  int s, l;
  selectionRange(&s, &l);
  if (l == 0) {
    if (s == 0) return customerReplace(0, 0, QString());  // the filter still hears the key
    const QString t = toPlainText();
    l = (s >= 2 && t[s - 1].isLowSurrogate() && t[s - 2].isHighSurrogate()) ? 2 : 1;
    s -= l;
  }
  return customerReplace(s, l, QString());
}

void TextView::insertFromMimeData(const QMimeData* source) {
  // Text inserted from MIME data, such as the editor's own paste, goes through customerPaste; data
  // without text is dropped.
  if (source && source->hasText()) customerPaste(source->text());
}

bool TextView::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TextView::keyPressEvent(QKeyEvent* e) {
  // Accepted up front, so keys this view drops do not travel on to the parent widget.
  e->accept();
  if (e == QKeySequence::Paste) {
    customerPaste(QApplication::clipboard()->text());
    return;
  }
  if (e == QKeySequence::Cut) {
    // selectedText marks paragraph breaks with U+2029; these become "\n" so the clipboard holds
    // the same breaks as text().
    const QString sel = textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    int s, l;
    selectionRange(&s, &l);
    if (l > 0 && customerReplace(s, l, QString())) QApplication::clipboard()->setText(sel);
    return;
  }
  if (e == QKeySequence::Copy || e == QKeySequence::SelectAll) {
    QPlainTextEdit::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Backspace: customerBackspace(); return;
    case Qt::Key_Delete: {
      int s, l;
      selectionRange(&s, &l);
      if (l == 0 && s < toPlainText().size()) l = 1;
      if (l > 0) customerReplace(s, l, QString());
      return;
    }
    case Qt::Key_Return:
    // Return inserts a line break through the filter, like any typed character.
    case Qt::Key_Enter: customerType(QStringLiteral("\n")); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      QPlainTextEdit::keyPressEvent(e);  // moving the cursor changes no text
      return;
    default: break;
  }
  // A character, also one typed with Alt or AltGr (Control and Alt on some
  // desktops); Control alone makes a shortcut, not a character.
  const QString t = e->text();
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (!t.isEmpty() && t.at(0).isPrint() && mods != Qt::ControlModifier) {
    customerType(t);
    return;
  }
  // Other key bindings of the editor (deleting words and the like) are not offered here.
}

void TextView::inputMethodEvent(QInputMethodEvent* e) {
  if (e->commitString().isEmpty() && e->replacementLength() == 0) {
    QPlainTextEdit::inputMethodEvent(e);  // pre-edit text only
    return;
  }
  int s, l;
  selectionRange(&s, &l);
  if (e->replacementLength() > 0) {
    // replacementStart is relative to the cursor: with the cursor at 5, a start of -2 and a length
    // of 2 replace units 3 and 4.
    s = textCursor().position() + e->replacementStart();
    l = e->replacementLength();
  }
  // The pre-edit text goes away whether or not the commit is taken.
  QInputMethodEvent clear;
  // An empty event clears the pre-edit text before the replay, so positions match toPlainText
  // whether or not the filter accepts.
  QPlainTextEdit::inputMethodEvent(&clear);
  customerReplace(s, l, e->commitString());
  e->accept();
}

}  // namespace lumo
