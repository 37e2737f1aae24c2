#pragma once
// One text notice: shows the date and text the message centre hands over and
// tells the server that the notice was opened (its answer changes nothing).
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/views/ScrollView.h"

class QZGgdetailViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZGgdetailViewController(QObject* parent = nullptr);

  QString msgId;
  QString date;
  QString content;
  // The page below the bar that scrolls the date and the text.
  QPointer<lumo::ScrollView> page;
  QPointer<lumo::Label> dateLabel;
  QPointer<lumo::Label> textLabel;

  void request_ActivityNoticeDetail();
  void request_ActivityNoticeDetail_Completed(MyRequest* request);
  void request_ActivityNoticeDetail_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
};
