/*
 * Shows the safety settings: a gesture switch read from the saved "isGesture" flag, plus rows for
 * the login-password change and the trade password. Turning the switch on pushes the gesture-setup
 * screen, and turning it off clears the flag and the pattern. The trade-password row reads
 * `buyable` to choose between a set-first dialog, whose right button pushes the password-setting
 * screen, and the reset screen.
 */
#include "account/settings/QZSafesetViewController.h"

#include "account/gesture/QZGesturePWViewController.h"
#include "account/passwords/QZAlterloginpasswdViewController.h"
#include "account/passwords/QZPasswordViewController.h"
#include "account/passwords/QZRestpasswordViewController.h"
#include "components/FormRows.h"
#include "core/GloablConfig.h"
#include "platform/views/Switch.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
}  // namespace

QZSafesetViewController::QZSafesetViewController(QObject* parent) : BaseViewController(parent) {}

void QZSafesetViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("安全设置"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  auto* box = formrows::box(64 + 10, 3, view());
  formrows::caption(QStringLiteral("手势密码"), 0, box);
  // Right-aligned 15 from the edge and vertically centred: `(kRow - 31) / 2` for a 31-high switch
  // 51 wide.
  auto* gesture = new Switch(QPointF(w - 15 - 51, (kRow - 31) / 2), box);
  // Only the exact text "1" counts as on; a missing key shows the switch off.
  gesture->setOn(GloablConfig::shared()->getConfigDic().value(QStringLiteral("isGesture")).toString() ==
                 QLatin1String("1"));
  gesture->setOnValueChanged([this](bool on) { switchchange(on); });
  MySwitch = gesture;
  formrows::divider(kRow, box);
  formrows::actionRow(QStringLiteral("修改登录密码"), kRow, box, [this] { amendbtn(); });
  formrows::divider(2 * kRow, box);
  formrows::actionRow(QStringLiteral("交易密码"), 2 * kRow, box, [this] { resetbtn(); });
}

void QZSafesetViewController::amendbtn(Button*) {
  if (auto* nav = navigationController()) nav->pushViewController(new QZAlterloginpasswdViewController, true);
}

void QZSafesetViewController::resetbtn(Button*) {
  const QString buyable = GloablConfig::shared()->getConfigDic().value(QStringLiteral("buyable")).toString();
  // "0" asks to set a password first, "1" opens the reset. Any other value, including a missing
  // key, makes the tap do nothing.
  if (buyable == QLatin1String("0")) {
    showAlertView_left_right(QStringLiteral("您还未设置过交易密码，请先设置"), QStringLiteral("取消"),
                             QStringLiteral("去设置"));
  } else if (buyable == QLatin1String("1")) {
    if (auto* nav = navigationController()) nav->pushViewController(new QZRestpasswordViewController, true);
  }
}

void QZSafesetViewController::alertRightBtnPressed() {
  BaseViewController::alertRightBtnPressed();
  auto* set = new QZPasswordViewController;
  // Marks where the password screen was opened from, for that screen to use.
  set->fromWhere = QStringLiteral("3");
  if (auto* nav = navigationController())
    nav->pushViewController(set, true);
  else
    set->deleteLater();
}

void QZSafesetViewController::switchchange(bool on) {
  // Turning on saves nothing here; the pushed gesture screen, flagged as coming from the switch,
  // does the saving.
  if (on) {
    auto* gesture = new QZGesturePWViewController;
    gesture->isset = true;
    gesture->isfromSwitch = true;
    if (auto* nav = navigationController())
      nav->pushViewController(gesture, true);
    else
      gesture->deleteLater();
    return;
  }
  // Off and the pattern gone in one save: a kill can't leave the switch off
  // with the pattern still asked for at the next launch.
  GloablConfig* config = GloablConfig::shared();
  QVariantMap dic = config->getConfigDic();
  dic.insert(QStringLiteral("isGesture"), QStringLiteral("0"));
  dic.remove(QStringLiteral("GESTUREPWD"));
  config->saveConfigDic(dic);
}
