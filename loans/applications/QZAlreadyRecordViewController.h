#pragma once
// The detail of a booked, cancelled or refused application; a booked one
// can be cancelled.
#include <QPointer>

#include "loans/applications/ApplicationDetail.h"

class QZAlreadyRecordViewController : public ApplicationDetail {
  Q_OBJECT
 public:
  QZAlreadyRecordViewController();
  int listType = 0;  // 0 cancelled, 1 booked (cancellable), 2 refused
  QPointer<lumo::Label> titlelbel, regionlabel, datelabel, moneylabel, qilabel, refuselabel, refuselabel0;
  QPointer<lumo::View> secondView;
  QPointer<lumo::Button> surebtn;
  void sure();
  void alertRightBtnPressed() override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};
