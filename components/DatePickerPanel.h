#pragma once
// The date picker of the store booking and the withholding booking: three
// columns, year, month and day, over a DatePickerModel. The booking shows
// "2016年"/"3月"/"8日" rows, the withholding booking plain numbers:
//
//   timeView = new DatePickerPanel(view(), DatePickerModel::Format::plain());
//   timeView->onConfirm = [this] { ... timeView->model.paddedDateText() ... };
//   timeView->open();    // built for today, today chosen, on top at once
//
// A move of any column shows every column again, the day row held to the
// chosen month.
#include "components/DatePickerModel.h"
#include "components/PickerPanel.h"

class DatePickerPanel : public ModelPickerPanel<DatePickerModel> {
  Q_OBJECT
 public:
  explicit DatePickerPanel(QWidget* host, DatePickerModel::Format format = DatePickerModel::Format());
  // `date`: the lists for today and today chosen (also shown on the wheel).
  void buildForToday();
  // `selectime:`: built for today, then on top.
  void open();

 protected:
  void settled(int column, int row) override;
  void sync() override;
};
