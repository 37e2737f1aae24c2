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
  // The look-up of a cancellation whose answer was lost: the application's
  // status as the server has it now.
  void request_MeApplyDetail();
  void request_MeApplyDetail_Completed(MyRequest* request);
  void request_MeApplyDetail_Error(MyRequest* request);
  void keyboardWillShow(const lumo::Notification& n);
  void keyboardWillHide(const lumo::Notification& n);
  void timeover();
  void bgBtnPressed() override;
  // The placeholder rule: every change is allowed; the placeholder shows
  // only for a delete key in an empty view (an empty change at 0, length 0).
  bool textView_shouldChangeTextInRange_replacementText(int start, int length, const QString& replacement);

  // The cancellation this screen sends, from the tap to its outcome. A
  // cancellation whose answer was lost or could not be read may have gone
  // through: when a later one of the same application is refused, the
  // application's status settles it ("A2", cancelled, is the outcome).
  enum class Cancellation {
    Idle,       // nothing sent yet
    Sending,    // `MeApplyCancel` on its way
    Answered,   // refused, and told as refused
    Unknown,    // the answer was lost or unreadable: it may have cancelled
    LookingUp,  // refused after an unknown one: `MeApplyDetail` asks the status
    Settled,    // cancelled: the stack goes back to my applications
  };
  Cancellation cancellation() const { return m_cancellation; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  QList<lumo::Button*> reasonButtons() const;
  void cancelled();
  // The refusal the customer is told when the look-up does not find the
  // application cancelled.
  void refused(const QString& message);

  Cancellation m_cancellation = Cancellation::Idle;
  // An earlier cancellation of this application lost its answer, and nothing
  // has told yet what became of it.
  bool m_earlierUnknown = false;
  QString m_refusal;  // the refusal that started the look-up
};
