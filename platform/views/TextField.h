#pragma once
// Text entry as the screens expect it: the text as typed (never trimmed); a
// pre-edit filter that sees every change the customer makes (typing, deletion,
// paste, input-method commits) as (start, length, replacement) in UTF-16 units
// and may refuse it; editing-changed for the customer's edits only; begin/end
// editing and Return hooks; switchable secure entry; first-responder handling
// with keyboard will-show / will-hide notifications; and an invisible mode for
// a field that holds the keyboard while the screen shows its own drawing.
#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace lumo {

// Names of the keyboard notifications; user info "height" (points) on show.
inline const char* const kKeyboardWillShow = "UIKeyboardWillShowNotification";
inline const char* const kKeyboardWillHide = "UIKeyboardWillHideNotification";

class TextField : public QLineEdit {
  Q_OBJECT
 public:
  enum class Keyboard { Default, Number, Phone, Decimal, Ascii };
  explicit TextField(QWidget* parent = nullptr);
  TextField(const QRectF& frame, QWidget* parent);

  void setFrame(const QRectF& f) { setGeometry(f.toRect()); }
  QString text() const { return QLineEdit::text(); }
  // Setting the text from code calls nothing back.
  void setText(const QString& t);

  using ShouldChange = std::function<bool(int start, int length, const QString& replacement)>;
  void setShouldChange(ShouldChange fn) { m_shouldChange = std::move(fn); }
  void setOnEditingChanged(std::function<void()> fn) { m_onChanged = std::move(fn); }
  void setShouldBeginEditing(std::function<bool()> fn) { m_shouldBegin = std::move(fn); }
  void setOnBeginEditing(std::function<void()> fn) { m_onBegin = std::move(fn); }
  void setOnEndEditing(std::function<void()> fn) { m_onEnd = std::move(fn); }
  void setOnReturn(std::function<void()> fn) { m_onReturn = std::move(fn); }

  void setSecureTextEntry(bool on);
  bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
  void setKeyboardType(Keyboard k);
  Keyboard keyboardType() const { return m_keyboard; }
  void setTextColor(const QColor& c);
  void setFontPoints(double points, bool bold = false);
  // Whether the placeholder fits the field's text area; one that does not is
  // cut with "…" where the field shows it.
  bool showsWholePlaceholder() const;

  // Fails while the field is not on display. A field that goes off display
  // (it, or a view around it, hidden) gives the keyboard up: a hidden field
  // never holds it.
  bool becomeFirstResponder();
  void resignFirstResponder();
  bool isFirstResponder() const;
  static TextField* currentFirstResponder();

  // Keeps the keyboard and receives typing while drawing nothing.
  void setInvisibleInput(bool on);
  bool isInvisibleInput() const { return m_invisible; }

  // A customer's change, through the filter: typing replaces the selection
  // or inserts at the cursor; this is what a key press, a paste or an input
  // method commit does. Answers whether it was accepted.
  bool customerReplace(int start, int length, const QString& replacement);
  bool customerType(const QString& text);
  bool customerPaste(const QString& text);
  bool customerBackspace();

  // The rule of a field held to `limit` characters: a change whose range
  // starts at the limit is refused (typing stops there), and so is one whose
  // result would be longer (a paste is held to the same limit). Deleting
  // below the limit always passes.
  static bool changeFitsLimit(const QString& current, int start, int length, const QString& replacement, int limit);
  // Whether a change brings in nothing but the digits 0-9 (a deletion does).
  static bool onlyDigits(const QString& replacement);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Runs an edit that the line edit makes on its own (a key binding, a
  // character typed with a modifier, a middle-button paste) and hands the
  // change it would make to the filter instead.
  void routeOwnEdit(const std::function<void()>& edit);
  void selectionRange(int* start, int* length) const;
  void startEditing();
  void endEditing();
  ShouldChange m_shouldChange;
  std::function<void()> m_onChanged, m_onBegin, m_onEnd, m_onReturn;
  std::function<bool()> m_shouldBegin;
  Keyboard m_keyboard = Keyboard::Default;
  bool m_invisible = false;
  bool m_editing = false;
  bool m_ownEdit = false;
};

}  // namespace lumo
