#pragma once
// The store booking: the customer chooses an area (city and district of the
// product's `BusinessArea` list) and a date, confirms a summary, types the
// trade password on the trade-password sheet, and the server records the
// booking (`ZaqEOrder`, or `ZaqChOrder` for the cash loan); my applications
// follows.
//
// One class, four modes, decided when the view is first loaded:
//   isPOS set                      -> e-loan, pushed   "Vurav预约"  A001 ZaqEOrder
//   tab bar on its second tab      -> e-loan, tab root "Vurav预约"  A001 ZaqEOrder (no back button)
//   isCAR set                      -> driving school   "Zaq驾贷预约" E001 ZaqEOrder
//   otherwise                      -> cash loan        "Zaq金贷预约" B001 ZaqChOrder with amount/tenor
// Openers set the inputs before the push: isPOS, isCAR (bool), ZaqMoney,
// ZaqQi (text; a missing tenor is left out).
#include <QPointer>
#include <QString>

#include "components/AreaPickerModel.h"
#include "components/DatePickerModel.h"
#include "core/BaseViewController.h"

class AreaPickerPanel;
class PartnerStoreMap;
class DatePickerPanel;
class TradePasswordSheet;

class QZZaqorderViewController : public BaseViewController {
  Q_OBJECT

 public:
  enum class Mode { EloanPushed, EloanTab, DrivingSchool, CashLoan };

  explicit QZZaqorderViewController(QObject* parent = nullptr);

  bool isPOS = false;
  bool isCAR = false;
  QString ZaqMoney;
  QString ZaqQi;
  // All the inputs in one go.
  struct Inputs {
    bool isPOS = false;
    bool isCAR = false;
    QString ZaqMoney;
    QString ZaqQi;
  };
  void setInputs(const Inputs& in) {
    isPOS = in.isPOS;
    isCAR = in.isCAR;
    ZaqMoney = in.ZaqMoney;
    ZaqQi = in.ZaqQi;
  }

  // The mode rule: flags first, then the tab index, then isCAR.
  static Mode modeFor(bool isPOS, bool isCAR, int selectedTabIndex);
  static QString buzTypeOf(Mode m);
  static QString titleOf(Mode m);
  static QString interfaceOf(Mode m);
  Mode mode() const { return m_mode; }
  QString buzType() const { return buzTypeOf(m_mode); }

  // Views.
  QPointer<lumo::View> mapView;  // the partner-store map's container
  QPointer<lumo::Label> label, citylabel, timelabel, introduceLabel;
  QPointer<lumo::Button> cityButton, timeButton, sureButton;
  QPointer<lumo::View> bottom;  // the confirmation panel
  QPointer<lumo::Label> areaSummary, timeSummary;
  AreaPickerPanel* cityView = nullptr;
  DatePickerPanel* timeView = nullptr;
  TradePasswordSheet* sheet = nullptr;
  PartnerStoreMap* storeMap = nullptr;  // the map in mapView (loans/booking/PartnerStoreMap.h)

  // Form actions.
  void selectcity();
  void citysure();
  void selectime();
  void timesure();
  void quxiao();
  void sureOrder();
  void promptBtnHandler();
  void cancelBtnHander();

  void request_BusinessArea();
  void request_BusinessArea_Completed(MyRequest* request);
  void request_BusinessArea_Error(MyRequest* request);
  // The order's fields (the sheet sends it).
  void request_POSOrder(MyRequest* request, const QString& passwordMd5);
  // Before a booking whose answer was lost or unreadable is sent again: the
  // first page of all the customer's applications, which lists it when the
  // server booked it.
  void request_MeApply(MyRequest* request);

  void alertLeftBtnPressed() override;
  void alertRightBtnPressed() override;

  AreaPickerModel& area();
  DatePickerModel& dates();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  lumo::Label* formRow(double y, const QString& caption, lumo::Button** button);
  void succeeded();
  // Whether an answer of my applications lists the last order as booked.
  bool listsTheOrder(const Envelope& env) const;
  Mode m_mode = Mode::CashLoan;
  // The day the last order booked, as sent.
  QString m_orderTime;
  // The city's and district's names of the last order.
  QString m_orderArea;
  QString m_introduction;
};
