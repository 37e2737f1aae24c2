#include "bills/BankPicker.h"

#include "core/BaseViewController.h"
#include "platform/views/PickerView.h"
#include "platform/views/Screen.h"
#include "platform/views/View.h"

using namespace lumo;

BankPicker::BankPicker(BaseViewController* owner) : QObject(owner), m_owner(owner) {
  const double w = screen::width(), h = screen::height();
  auto* overlay = new View(QRectF(0, 0, w, h), nullptr);
  overlay->setObjectName(QStringLiteral("bankSelctView"));
  overlay->setUserInteractionEnabled(true);
  auto* sheet = new View(QRectF(0, h - 260, w, 260), overlay);
  sheet->setBackgroundColor(Qt::white);
  auto* bar = new View(QRectF(0, 0, w, 44), sheet);
  bar->setBackgroundColor(rgb(245, 245, 245));
  auto button = [bar](QRectF f, const QString& title, QColor colour) {
    auto* b = new Button(f, bar);
    b->setTitle(title);
    b->setTitleColor(colour);
    b->setTitleFont(fonts::system(16));
    return b;
  };
  m_cancel = button(QRectF(0, 0, 70, 44), QStringLiteral("取消"), rgb(102, 102, 102));
  m_confirm = button(QRectF(w - 70, 0, 70, 44), QStringLiteral("确定"), themeRed());
  m_cancel->setOnTap([this](Button*) { cancel(); });
  m_confirm->setOnTap([this](Button*) { confirm(); });
  auto* title = new Label(QRectF(70, 0, w - 140, 44), bar);
  title->setText(QStringLiteral("选择开户行"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(fonts::system(15));
  title->setTextColor(rgb(51, 51, 51));
  auto* picker = new PickerView(QRectF(0, 44, w, 216), sheet);
  picker->setNumberOfRows([this](int) { return int(bankArray.size()); });
  picker->setTitleForRow([this](int row, int) { return bankArray.at(row)["name"].toText(); });
  m_picker = picker;
  overlay->hide();
  m_overlay = overlay;
}

BankPicker::~BankPicker() {
  if (m_overlay && !m_overlay->parentWidget()) delete m_overlay;
}

void BankPicker::setBanks(const JsonValue::Elements& banks) {
  bankArray = banks;
  if (banknumber >= qint64(bankArray.size())) banknumber = -1;
  if (m_picker) m_picker->reloadAllColumns();
}

bool BankPicker::isOpen() const { return m_overlay && m_overlay->parentWidget() && m_overlay->isVisible(); }

bool BankPicker::open() {
  if (!m_owner || !m_overlay) return false;
  m_owner->bgBtnPressed();
  if (bankArray.empty()) {
    m_owner->toast(QStringLiteral("暂无数据"));
    return false;
  }
  View* host = m_owner->view();
  m_overlay->setParent(host);
  m_overlay->setFrame(QRectF(0, 0, host->width(), host->height()));
  m_overlay->setBackgroundColor(rgb(0, 0, 0, 0.3));
  m_picker->reloadAllColumns();
  m_picker->selectRow(banknumber >= 0 ? int(banknumber) : 0, 0);
  m_overlay->show();
  m_overlay->raise();
  return true;
}

void BankPicker::cancel() {
  if (!m_overlay) return;
  m_overlay->hide();
  m_overlay->setParent(nullptr);
}

void BankPicker::confirm() {
  cancel();
  if (bankArray.empty()) return;
  banknumber = qMax(0, m_picker->selectedRow(0));
  if (onConfirm) onConfirm();
}

JsonValue BankPicker::chosenBank() const {
  if (banknumber < 0 || banknumber >= qint64(bankArray.size())) return {};
  return bankArray.at(int(banknumber));
}
