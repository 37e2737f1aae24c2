// The multi-line text view: the pre-edit filter for every customer's change,
// the change callback for the customer's edits only, and the keyboard.
#include <QInputMethodEvent>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "tests/platform/widget_fixture.h"

using namespace lumo;

using Change = std::tuple<int, int, QString>;

class TextViewTest : public WidgetTest {
 protected:
  void build() override {
    tv = new TextView(QRectF(10, 80, 300, 90), root);
    tv->setShouldChange([this](int s, int l, const QString& r) {
      seen << Change(s, l, r);
      return r != "-";
    });
    tv->setOnChanged([this] { ++changed; });
    for (const char* name : {kKeyboardWillShow, kKeyboardWillHide})
      NotificationCenter::defaultCenter().addObserver(&observer, name, [this](const Notification& n) {
        keyboard << n.name + (n.userInfo.contains("height") ? ":" + n.userInfo["height"].toString() : "");
      });
  }
  TextView* tv = nullptr;
  QObject observer;
  QList<Change> seen;
  QStringList keyboard;
  int changed = 0;
};

TEST_F(TextViewTest, TheFilterSeesEveryCustomersChangeInUtf16Units) {
  ASSERT_TRUE(tv->becomeFirstResponder());
  QTest::keyClick(tv, Qt::Key_Backspace);  // in the empty view
  QTest::keyClicks(tv, "a-b");
  QTest::keyClick(tv, Qt::Key_Return);
  tv->customerType(QString::fromUtf8("😀"));
  QTest::keyClick(tv, Qt::Key_Backspace);
  tv->customerPaste("x\r\ny");
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(QString::fromUtf8("中文"));
  QApplication::sendEvent(tv, &commit);
  QTest::keyClick(tv, Qt::Key_Home);
  QTest::keyClick(tv, Qt::Key_Backspace);  // at the start of a line: joins it to the one above
  QTest::keyClick(tv, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);  // a shortcut, no character

  EXPECT_EQ(tv->text(), QString::fromUtf8("ab\nxy中文"));
  const QList<Change> expected = {
      {0, 0, ""},  {0, 0, "a"}, {1, 0, "-"},    {1, 0, "b"},    {2, 0, "\n"},
      {3, 0, "😀"}, {3, 2, ""},  {3, 0, "x\ny"}, {6, 0, "中文"}, {4, 1, ""},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(changed, 8);  // neither the refused "-" nor the empty Backspace changed anything

  tv->setText("from code");
  EXPECT_EQ(changed, 8);
  EXPECT_EQ(seen.size(), expected.size());
  tv->setEditable(false);
  EXPECT_FALSE(tv->customerType("z"));
  EXPECT_EQ(tv->text(), "from code");
}

TEST_F(TextViewTest, TheKeyboardFollowsTheFirstResponder) {
  int ended = 0;
  tv->setOnEndEditing([&] { ++ended; });
  auto* field = new TextField(QRectF(10, 200, 200, 30), root);
  field->show();
  ASSERT_TRUE(tv->becomeFirstResponder());
  EXPECT_EQ(keyboard,
            QStringList{"UIKeyboardWillShowNotification:" + QString::number(Settings::instance().keyboardHeight())});
  // A text field taking the keyboard ends the view's editing, and back.
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_FALSE(tv->isFirstResponder());
  EXPECT_EQ(ended, 1);
  QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(tv->isFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  // Closing the keyboard as the screens' background button does.
  keyboard.clear();
  tv->clearFocus();
  EXPECT_FALSE(tv->isFirstResponder());
  EXPECT_EQ(keyboard, QStringList{"UIKeyboardWillHideNotification"});
  EXPECT_EQ(ended, 2);
  // Not on display: no keyboard.
  tv->hide();
  EXPECT_FALSE(tv->becomeFirstResponder());
}
