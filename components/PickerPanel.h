#pragma once
// A picker sheet whose rows and choice live in a model: the base of the area
// picker (AreaPickerPanel) and the date picker (DatePickerPanel). The panel
// feeds the sheet's wheel from the model, hands the customer's settled moves
// to it, and on "确定" lets the model confirm, closes and shows the model's
// choice again before the host's onConfirm; "取消" closes, the choice stays,
// then the host's onCancel.
//
// Only the customer's settled moves change the choice; the panel keeps the
// wheel in step with the model (selection from code calls nothing back).
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

#include "components/PickerSheet.h"

namespace lumo {
class Button;
class PickerView;
}  // namespace lumo

class PickerPanel : public QObject {
  Q_OBJECT
 public:
  // Host: the screen's root view (the overlay covers it whole).
  PickerPanel(QWidget* host, int columns);
  ~PickerPanel() override;

  QPointer<PickerSheet> overlay;
  QPointer<lumo::PickerView> picker;
  QPointer<lumo::Button> sureButton, cancelButton;
  // After "确定" (the model has confirmed) and after "取消".
  std::function<void()> onConfirm, onCancel;

  bool isOpen() const { return overlay && overlay->isOpen(); }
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
};

// A panel over a model that answers rowCount(column), title(column, row) and
// confirm(): the panel's rows and its confirmation are the model's.
template <typename Model>
class ModelPickerPanel : public PickerPanel {
 public:
  ModelPickerPanel(QWidget* host, int columns, Model m = Model()) : PickerPanel(host, columns), model(std::move(m)) {}
  Model model;

 protected:
  int rowCount(int column) const override { return model.rowCount(column); }
  QString title(int column, int row) const override { return model.title(column, row); }
  void confirmModel() override { model.confirm(); }
};
