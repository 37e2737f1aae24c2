#pragma once
// The detail of an application under review: the booking, the salesperson
// and a button that calls the salesperson.
#include <QPointer>

#include "loans/applications/ApplicationDetail.h"

class QZAuditingViewController : public ApplicationDetail {
  Q_OBJECT
 public:
  QZAuditingViewController();
  QPointer<lumo::View> thirdView;
  QPointer<lumo::Label> regionlabel, datelabel, namelabel, phonelabel, moneylabel, qilabel;
  QPointer<lumo::Button> callButton;
  void phonebtn();

 protected:
  void viewDidLoad() override;
};
