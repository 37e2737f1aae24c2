#pragma once
// The contact phones of the customer (`FindContactList`).
#include "account/profile/EntryListScreen.h"

class QZTjphoneViewController : public EntryListScreen {
  Q_OBJECT
 public:
  explicit QZTjphoneViewController(QObject* parent = nullptr);
  // The label of the default number.
  lumo::Label* MRlabel() const { return defaultLabel; }
};
