#pragma once
// Adding a home address: a province, city and district chosen in a
// three-column picker filled from the region tree among the application's
// resources ("pp.json"), plus the street, sent with `AddCustomerAddress`.
// Success pops back to the list, which asks for its entries again.
//
// The confirmed entries are kept with their indices, so moving the columns
// afterwards does not change the choice. When a column moves, the columns to
// its right go back to their first row; a confirm with an empty column is
// refused ("请选择城市").
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class PickerSheet;
namespace lumo {
class PickerView;
class TextView;
}  // namespace lumo

class QZAddressViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZAddressViewController(QObject* parent = nullptr);
  ~QZAddressViewController() override;

  lumo::JsonValue::Elements provinceArr, cityArr, districtArr;
  qint64 provinceNum = -1, cityNum = -1, districtNum = -1;
  lumo::JsonValue province, city, district;  // the confirmed entries

  QPointer<lumo::TextView> textView;
  QPointer<lumo::Label> tLalbel;
  QPointer<lumo::Label> Dlabel;
  QPointer<lumo::Label> selctLabel;
  QPointer<lumo::View> Hview;
  QPointer<lumo::Button> surebtn;
  QPointer<PickerSheet> CityView;
  lumo::PickerView* Picker = nullptr;

  // Reads the region tree.
  void jiexi();
  void selctbtn(lumo::Button* sender = nullptr);
  void quding(lumo::Button* sender = nullptr);
  void quxiao(lumo::Button* sender = nullptr);
  void srueBtn(lumo::Button* sender = nullptr);
  void textViewDidChange();
  void bgBtnPressed() override;

  void request_AddCustomerAddress();
  void request_AddCustomerAddress_Completed(MyRequest* request);
  void request_AddCustomerAddress_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  void columnSettled(int column, int row);
  const lumo::JsonValue::Elements& column(int c) const;
};
