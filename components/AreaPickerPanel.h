#pragma once
// The area picker of the store booking: two columns, city and district, over
// an AreaPickerModel (the `items` of a `BusinessArea` answer).
//
//   cityView = new AreaPickerPanel(view());
//   cityView->model.setAreas(items); cityView->reload();  // after a new area list
//   cityView->onConfirm = [this] { ... cityView->model.chosenText() ... };
//   cityView->open();    // the model's choice on the wheel, on top at once
//
// Moving the city column shows the chosen city's districts from their first row.
#include "components/AreaPickerModel.h"
#include "components/PickerPanel.h"

class AreaPickerPanel : public ModelPickerPanel<AreaPickerModel> {
  Q_OBJECT
 public:
  explicit AreaPickerPanel(QWidget* host);
  // `selectcity:`.
  void open();
  // After a new area list: the wheel shows the (kept or reset) choice.
  void reload() { sync(); }

 protected:
  void settled(int column, int row) override;
  void sync() override;
};
