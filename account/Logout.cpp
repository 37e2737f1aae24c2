/*
 * Removes two disk-cache entries and marks the session and the stored config logged out.
 */
#include "account/Logout.h"

#include "core/GloablConfig.h"
#include "platform/DiskCache.h"

namespace logout {

void forgetCustomer() {
  lumo::DiskCache::instance().remove(QStringLiteral("message"));
  lumo::DiskCache::instance().remove(QStringLiteral("mine"));
  GloablConfig* config = GloablConfig::shared();
  config->isLogin = false;
  // The stored flag goes through a read-modify-write of the whole dictionary, so every other
  // stored key survives.
  QVariantMap dic = config->getConfigDic();
  dic.insert(QStringLiteral("isLogin"), QStringLiteral("0"));
  config->saveConfigDic(dic);
}

}  // namespace logout
