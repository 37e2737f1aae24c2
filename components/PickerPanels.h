#pragma once
// The area picker (two columns: city, district) and the date picker (three
// columns: year, month, day) as overlays over a screen: a dimmed full-screen
// view with a bar holding "取消" and "确定" above the wheel. The rows and the
// choice live in the models (AreaPickerModel, DatePickerModel), the wheel is
// the platform's picker view. Written once; the store booking uses both, the
// withholding booking the date picker with plain number rows:
//
//   timeView = new DatePickerPanel(this, DatePickerModel::Format::plain());
//   timeView->onConfirm = [this] { ... timeView->model.paddedDateText() ... };
//   timeView->open();    // built for today, today chosen, on top at once
//
// Only the customer's settled moves change the choice; the panel keeps the
// wheel in step with the model (selection from code calls nothing back).
#include <QObject>
#include <QPointer>
#include <functional>

#include "components/AreaPickerModel.h"
#include "components/DatePickerModel.h"
#include "platform/views/View.h"

namespace lumo {
class PickerView;
}

class PickerPanel : public QObject {
  Q_OBJECT
 public:
  // Host: the screen's root view (the overlay covers it whole).
  PickerPanel(QWidget* host, int columns);
  ~PickerPanel() override;

  QPointer<lumo::View> overlay;
  QPointer<lumo::PickerView> picker;
  QPointer<lumo::Button> sureButton, cancelButton;
  // After "确定" (the model has confirmed) and after "取消".
  std::function<void()> onConfirm, onCancel;

  bool isOpen() const { return overlay && !overlay->isHidden(); }
  // Puts the overlay on top over the host's whole bounds, the wheel at their
  // bottom, at once.
  void show();
  // Takes it off (the `quxiao:` of either picker); the choice stays.
  void close();
  // The customer's move of the wheel, settled on a row.
  void customerSettle(int column, int row);
  // The row the wheel shows in a column.
  int shownRow(int column) const;

 protected:
  virtual int rowCount(int column) const = 0;
  virtual QString title(int column, int row) const = 0;
  virtual void settled(int column, int row) = 0;
  virtual void confirmModel() = 0;
  // Reloads every column and shows the model's choice.
  virtual void sync() = 0;
  void reloadAll();
  void select(int column, int row);

 private:
  void confirm();
  int m_columns;
  QPointer<lumo::View> m_sheet;
};

class AreaPickerPanel : public PickerPanel {
  Q_OBJECT
 public:
  explicit AreaPickerPanel(QWidget* host);
  AreaPickerModel model;
  // `selectcity:`.
  void open();
  // After a new area list: the wheel shows the (kept or reset) choice.
  void reload() { sync(); }

 protected:
  int rowCount(int column) const override { return model.rowCount(column); }
  QString title(int column, int row) const override { return model.title(column, row); }
  void settled(int column, int row) override;
  void confirmModel() override { model.confirm(); }
  void sync() override;
};

class DatePickerPanel : public PickerPanel {
  Q_OBJECT
 public:
  explicit DatePickerPanel(QWidget* host, DatePickerModel::Format format = DatePickerModel::Format());
  DatePickerModel model;
  // `date`: the lists for today and today chosen (also shown on the wheel).
  void buildForToday();
  // `selectime:`: built for today, then on top.
  void open();

 protected:
  int rowCount(int column) const override { return model.rowCount(column); }
  QString title(int column, int row) const override { return model.title(column, row); }
  void settled(int column, int row) override;
  void confirmModel() override { model.confirm(); }
  void sync() override;
};
