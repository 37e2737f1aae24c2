#pragma once
// One personal message: asks the server for it and shows its date and text.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/views/ScrollView.h"

class QZMessegedetailViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZMessegedetailViewController(QObject* parent = nullptr);

  QString msgId;
  // The page below the bar that scrolls the date and the text.
  QPointer<lumo::ScrollView> page;
  QPointer<lumo::Label> datelabel;
  // The text block, once the message has arrived.
  QPointer<lumo::Label> textLabel;

  void request_MessageDetail();
  void request_MessageDetail_Completed(MyRequest* request);
  void request_MessageDetail_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
