#pragma once
// What the four screens of one application share: the record they were
// given, the product flags, the product context and the bar "详情" / back.
#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class ApplicationDetail : public BaseViewController {
  Q_OBJECT
 public:
  // A copy of the application record of the list.
  lumo::JsonValue dic;
  bool isPOS = false;  // "A001", the e-loan product
  bool isCAR = false;  // "E001", the driving-school loan

  enum class Product { ELoan, DrivingSchool, CashLoan };
  // E-loan when `isPOS` or when the tab bar shows its booking tab (index 1);
  // else driving school when `isCAR`; else the cash loan.
  Product productContext() const;
  // The text of a member of `dic` ("" when missing or null).
  QString field(const char* key) const { return dic[key].toText(); }

 protected:
  void buildBar(const QString& title);
};
