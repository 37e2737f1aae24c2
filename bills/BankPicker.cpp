/*
 * Wraps a one-column PickerSheet on the owner's view. The sheet reads its row count and titles
 * from `bankArray` at draw time, so setBanks only has to reload the columns. open puts the wheel
 * on the confirmed row, or the first, before showing.
 */
#include "bills/BankPicker.h"

#include "core/BaseViewController.h"
#include "platform/views/PickerView.h"

using namespace lumo;

BankPicker::BankPicker(BaseViewController* owner) : QObject(owner), m_owner(owner) {
  auto* sheet = new PickerSheet(owner->view(), {.columns = 1, .title = QStringLiteral("选择开户行"), .buttonInset = 0});
  sheet->setObjectName(QStringLiteral("bankSelctView"));
  sheet->onCancel = [this] { cancel(); };
  sheet->onConfirm = [this] { confirm(); };
  sheet->picker->setNumberOfRows([this](int) { return int(bankArray.size()); });
  sheet->picker->setTitleForRow([this](int row, int) { return bankArray.at(row)["name"].toText(); });
  m_sheet = sheet;
}

void BankPicker::setBanks(const JsonValue::Elements& banks) {
  bankArray = banks;
  // With a confirmed index of 5 and a new list of 3 banks, the index becomes -1.
  if (banknumber >= qint64(bankArray.size())) banknumber = -1;
  if (m_sheet) m_sheet->picker->reloadAllColumns();
}

bool BankPicker::isOpen() const { return m_sheet && m_sheet->isVisible(); }

bool BankPicker::open() {
  if (!m_owner || !m_sheet) return false;
  m_owner->bgBtnPressed();
  if (bankArray.empty()) {
    m_owner->toast(QStringLiteral("暂无数据"));
    return false;
  }
  m_sheet->picker->reloadAllColumns();
  m_sheet->picker->selectRow(banknumber >= 0 ? int(banknumber) : 0, 0);
  m_sheet->open();
  return true;
}

void BankPicker::cancel() {
  if (m_sheet) m_sheet->close();
}

void BankPicker::confirm() {
  // The sheet closes first, so it closes even when no bank is loaded.
  cancel();
  if (bankArray.empty() || !m_sheet) return;
  // A negative selected row becomes 0, the first bank.
  banknumber = qMax(0, m_sheet->picker->selectedRow(0));
  if (onConfirm) onConfirm();
}

JsonValue BankPicker::chosenBank() const {
  if (banknumber < 0 || banknumber >= qint64(bankArray.size())) return {};
  return bankArray.at(int(banknumber));
}
