#include "account/settings/Logout.h"

#include "core/AppDelegate.h"
#include "core/GloablConfig.h"
#include "platform/foundation/DiskCache.h"

namespace logout {

// Removes each of the three cache keys in turn. The counts are zeroed in the shared config object,
// not in the saved config dictionary.
void forgetCustomerPages() {
  for (const char* key : {"mine", "message", "ggmessage"}) lumo::DiskCache::instance().remove(QLatin1String(key));
  GloablConfig* config = GloablConfig::shared();
  config->msg_person = 0;
  config->msg_notice = 0;
}

// The cached pages go first, then the in-memory flag, then the stored "isLogin" becomes "0". Every
// other key of the saved dictionary is written back unchanged.
void forgetCustomer() {
  forgetCustomerPages();
  GloablConfig* config = GloablConfig::shared();
  config->isLogin = false;
  QVariantMap dic = config->getConfigDic();
  dic.insert(QStringLiteral("isLogin"), QStringLiteral("0"));
  config->saveConfigDic(dic);
}

void returnToTabBar(lumo::NavigationController* ownStack) {
  AppDelegate* d = AppDelegate::shared();
  // Without an app delegate, only the caller's own stack is popped.
  if (d) d->returnToTabBar(AppDelegate::Transition::None);
  if (ownStack) ownStack->popToRootViewControllerAnimated(true);
  if (d) d->popEveryTabToRoot();
}

}  // namespace logout
