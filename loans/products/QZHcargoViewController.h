#pragma once
// The cash-loan page (Zaq金贷): the customer's available limit and the way the
// product is served, an amount and a tenor, a trial computed by the server,
// and the next step into the store booking in its cash-loan mode. For
// logged-in customers only: an appearance without a login shows the
// phone-number entry instead.
//
// Two tenor values are kept apart: `Qinumber` is the row the customer last
// moved the picker to, or confirmed it on (it drives the checks and the
// trial), `qiNnmber` the value last confirmed with the picker's confirm
// button (handed to the booking).
#include <QPointer>

#include "loans/products/TenorListScreen.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Money.h"

namespace lumo {
class TextField;
}

class QZHcargoViewController : public TenorListScreen {
  Q_OBJECT
 public:
  explicit QZHcargoViewController(QObject* parent = nullptr);
  ~QZHcargoViewController() override;

  QPointer<lumo::Label> Edlabel;
  QPointer<lumo::Label> methodLabel;
  QPointer<lumo::View> typeView;
  QPointer<lumo::TextField> moneytextFeild;
  QPointer<lumo::Label> qilabel;
  QPointer<lumo::View> trialview;
  QPointer<lumo::Label> Jlabel;
  QPointer<lumo::Button> Bbtn;
  QPointer<lumo::Label> tishilabel;
  QPointer<lumo::Label> label1, label2, label3;
  QPointer<lumo::Button> nextbtn;
  QPointer<lumo::Button> trialbtn;
  QPointer<lumo::View> Hview, bankView, mView;

  QString qiNnmber;

  void trial(lumo::Button* sender = nullptr);
  void next(lumo::Button* sender = nullptr);
  void clickfenqi(lumo::Button* sender = nullptr);
  void sure(lumo::Button* sender = nullptr);
  void quxiao(lumo::Button* sender = nullptr);
  void test(const QVariantMap& userInfo);

  void request_ZaqChInto();
  void request_ZaqChInto_Completed(MyRequest* request);
  void request_ZaqChInto_Error(MyRequest* request);
  void request_TenorCalculator();
  void request_TenorCalculator_Completed(MyRequest* request);
  void request_TenorCalculator_Error(MyRequest* request);

  // Whether the compact layout has been applied.
  bool isCompact() const { return m_compact; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setLimitLine(const lumo::Money& limit);
  void applyCompactLayout();
  // The amount typed, as money (an empty or unreadable amount reads 0).
  lumo::Money typedAmount() const;
  bool exceedsLimit() const;
  bool m_compact = false;
};
