#pragma once
// Multi-line text entry (a street address, a reason for cancelling), the
// counterpart of TextField for text that may run over several lines.
//
// Usage:
//
//   textView = new TextView(QRectF(10, 80, 300, 90), view());
//   textView->setShouldChange([this](int start, int length, const QString& repl) {
//     placeholder->setHidden(!(start == 0 && length == 0 && repl.isEmpty()));
//     return true;
//   });
//   textView->setOnChanged([this] { placeholder->setHidden(!textView->text().isEmpty()); });
//
// Rules it keeps:
//   - the pre-edit filter sees every change the customer makes, as (start,
//     length, replacement) in UTF-16 units of text(): typing (Return types
//     "\n"), deletion, paste and input-method commits, and may refuse it.
//     Backspace with nothing before the cursor (an empty view included) asks
//     the filter about (cursor, 0, "") and changes nothing;
//   - the change callback runs after an accepted customer's change that
//     altered the text, never for setText;
//   - becoming first responder (a tap, or the screen's call, which fails
//     while the view is not on display) posts the keyboard's will-show with
//     the keyboard height, resigning posts will-hide; another text input
//     taking the keyboard, or the view losing focus to something other than
//     another window, resigns it.
#include <QPlainTextEdit>
#include <functional>

namespace lumo {

class TextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextView(QWidget* parent = nullptr);
  TextView(const QRectF& frame, QWidget* parent);
  ~TextView() override;

  void setFrame(const QRectF& f) { setGeometry(f.toRect()); }
  QString text() const { return toPlainText(); }
  // From code: calls nothing back; the cursor goes to the end.
  void setText(const QString& t);

  using ShouldChange = std::function<bool(int start, int length, const QString& replacement)>;
  void setShouldChange(ShouldChange fn) { m_shouldChange = std::move(fn); }
  void setOnChanged(std::function<void()> fn) { m_onChanged = std::move(fn); }
  void setShouldBeginEditing(std::function<bool()> fn) { m_shouldBegin = std::move(fn); }
  void setOnBeginEditing(std::function<void()> fn) { m_onBegin = std::move(fn); }
  void setOnEndEditing(std::function<void()> fn) { m_onEnd = std::move(fn); }

  void setEditable(bool on) { setReadOnly(!on); }
  bool isEditable() const { return !isReadOnly(); }
  void setTextColor(const QColor& c);
  void setFontPoints(double points, bool bold = false);
  void setBackgroundColor(const QColor& c);
  // A plain line round the view (none at width 0).
  void setBorder(const QColor& color, double width);

  bool becomeFirstResponder();
  void resignFirstResponder();
  bool isFirstResponder() const { return m_editing; }

  // A customer's change, through the filter (typing replaces the selection
  // or inserts at the cursor). Answers whether it was accepted.
  bool customerReplace(int start, int length, const QString& replacement);
  bool customerType(const QString& text);
  bool customerPaste(const QString& text);
  bool customerBackspace();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  void selectionRange(int* start, int* length) const;
  void startEditing();
  ShouldChange m_shouldChange;
  std::function<void()> m_onChanged, m_onBegin, m_onEnd;
  std::function<bool()> m_shouldBegin;
  bool m_editing = false;
};

}  // namespace lumo
