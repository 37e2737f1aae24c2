/*
 * Only sets up the navigation bar: the trade-password-reset title with the back icon for both
 * button states.
 */
#include "account/passwords/QZResettradecodeViewController.h"

QZResettradecodeViewController::QZResettradecodeViewController(QObject* parent) : BaseViewController(parent) {}

void QZResettradecodeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("重置交易密码"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
}
