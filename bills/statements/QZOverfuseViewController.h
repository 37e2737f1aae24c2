#pragma once
// The overdue list of the older bills screen: one section per overdue
// instalment, with its date in the header.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TableView;
}

class QZOverfuseViewController : public BaseViewController {
  Q_OBJECT
  // The overdue instalments, as a JSON array.
 public:
  explicit QZOverfuseViewController(QObject* parent = nullptr);

  lumo::JsonValue::Elements dataArr;
  QPointer<lumo::TableView> tableView;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};
