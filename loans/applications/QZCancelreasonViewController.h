#pragma once
// Cancelling a booking: one of five reasons and a free text, sent with
// `MeApplyCancel`; on success the stack goes back to my applications.
#include <QMap>
#include <QPointer>

#include "loans/applications/ApplicationDetail.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextView.h"

class QZCancelreasonViewController : public ApplicationDetail {
  Q_OBJECT
 public:
  QZCancelreasonViewController();
  ~QZCancelreasonViewController() override;

  QPointer<lumo::ScrollView> scrollView;
  QPointer<lumo::View> whiteView;
  QPointer<lumo::Button> btn1, btn2, btn3, btn4, btn5, surebtn;
  QPointer<lumo::TextView> textView;
  QPointer<lumo::Label> label;     // the placeholder of the free text
  QMap<QString, QString> reasons;  // key -> text
  QString chosenReason;

  void btn(lumo::Button* sender);
  void sure();
  void request_MeApplyCancel();
  void request_MeApplyCancel_Completed(MyRequest* request);
  void request_MeApplyCancel_Error(MyRequest* request);
  void keyboardWillShow(const lumo::Notification& n);
  void keyboardWillHide(const lumo::Notification& n);
  void timeover();
  void bgBtnPressed() override;
  // The placeholder rule: every change is allowed; the placeholder shows
  // only for a delete key in an empty view (an empty change at 0, length 0).
  bool textView_shouldChangeTextInRange_replacementText(int start, int length, const QString& replacement);

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  QList<lumo::Button*> reasonButtons() const;
};
