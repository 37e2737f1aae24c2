#pragma once
// The detail of an application being repaid or paid off, with its
// instalments from `MeApplyDetail` and, while it is repaid, the way to the
// bills list.
#include <QPointer>

#include "loans/applications/ApplicationDetail.h"
#include "platform/views/TableView.h"

class QZRepayingViewController : public ApplicationDetail {
  Q_OBJECT
 public:
  QZRepayingViewController();
  int listType = 0;      // 0 repaying, 1 paid off
  bool isThird = false;  // paid off before its end

  QPointer<lumo::ImageView> imageView;
  QPointer<lumo::Button> btn;
  QPointer<lumo::Label> label1, datelabel, managedatelabel;
  QPointer<lumo::TableView> tableView;
  QList<lumo::JsonValue> plans;

  void request_MeApplyDetail();
  void request_MeApplyDetail_Completed(MyRequest* request);
  void request_MeApplyDetail_Error(MyRequest* request);
  void btnPressed();

  // The status text and colour of an instalment; an empty text for a status
  // outside the table.
  static QPair<QString, QColor> instalmentStatus(const QString& status, const QString& overdue);

 protected:
  void viewDidLoad() override;
};
