#pragma once
// The home addresses of the customer (`FindCustomerAddressList`).
#include "account/profile/EntryListScreen.h"

class QZTjadressViewController : public EntryListScreen {
  Q_OBJECT
 public:
  explicit QZTjadressViewController(QObject* parent = nullptr);
  // The label of the default address.
  lumo::Label* Mrlabel() const { return defaultLabel; }
};
