#include "tests/common/NamedScreen.h"

#include "platform/views/Screen.h"

NamedScreen::NamedScreen(const QString& className, const QString& title) : m_className(className), m_title(title) {
  setObjectName(className);
}

void NamedScreen::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(m_title, QStringLiteral("Back---Icon"), QStringLiteral("Back---Icon"));
  // With no stack, or as the stack's root, there is nothing to go back to, so the back button is
  // hidden.
  if (!navigationController() || navigationController()->rootViewController() == this) leftButton->hide();
}
