/*
 * Shared pieces of the repayment screens. `sentText` and `CardPart::fields` turn a card choice
 * into ordered request fields. CardSheet is a sheet that slides up from below, loads the bound
 * cards with `MeBankCardInfo`, ticks one and reports a pick through `onCard` or `onLastRow`.
 * FeeSheet is a centred box that lists an entry's amounts and sizes itself to its visible lines.
 * Both sheets are QObject children of the host screen, add their views to its view, and use it for
 * requests, the wait overlay and retry prompts.
 */
#include "bills/repayment/RepaySheets.h"

#include "bills/BillsViews.h"
#include "components/SubmitButton.h"
#include "core/BaseViewController.h"
#include "core/SSWaitView.h"
#include "platform/foundation/Money.h"
#include "platform/views/Animation.h"
#include "platform/views/Screen.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"

using namespace lumo;

namespace bills {

// A missing value or null text becomes an empty string value, so the field is still sent; a
// missing `bank_id` is sent as "".
JsonValue sentText(const JsonValue& v) {
  const QString text = v.isPresent() ? v.toText() : QString();
  return JsonValue::string(text.isNull() ? QStringLiteral("") : text);
}

// NewCard takes the number, bank code and holder from the new-card dictionary (`idcard`, `bankid`,
// `Pname`) and the identity number and mobile from the entry. Listed sends `bank_id`, plus fields
// that depend on `card_default`. None sends the proposed id.
FieldList CardPart::fields(const JsonValue& entry) const {
  FieldList f;
  auto add = [&f](const char* key, const JsonValue& v) { f.append({QString::fromLatin1(key), v}); };
  switch (choice) {
    case Choice::NewCard:
      add("card_no", card["idcard"]);
      add("bank_code", card["bankid"]);
      add("card_holder", card["Pname"]);
      add("idcard_no", entry["idcard_no"]);
      add("mobile", entry["mobile"]);
      if (newCardMethod) add("card_method", JsonValue::string(QStringLiteral("CM2")));
      break;
    case Choice::Listed: {
      add("bank_id", JsonValue::string(listedId.isNull() ? QStringLiteral("") : listedId));
      const QString def = card["card_default"].toText();
      // For "0" only `card_method` is added; for "1" the card's code and number are added too; any
      // other value leaves `bank_id` alone.
      if (def == QLatin1String("0")) {
        add("card_method", JsonValue::string(QStringLiteral("CM1")));
      } else if (def == QLatin1String("1")) {
        add("card_method", JsonValue::string(QStringLiteral("CM0")));
        add("bank_code", card["bank_code"]);
        add("card_no", card["card_no"]);
      }
      break;
    }
    case Choice::None:
      add("bank_id", JsonValue::string(proposedId.isNull() ? QStringLiteral("") : proposedId));
      add("card_method", JsonValue::string(QStringLiteral("CM1")));
      break;
  }
  return f;
}

}  // namespace bills

// ---------------------------------------------------------------- card sheet

namespace {
// The first identifier is for 44-point rows (the cards and the add-card row); the second is for
// the 60-point other-card row.
const QString kCardCell = QStringLiteral("FtabviewCell");
const QString kOtherCell = QStringLiteral("FFtableviewCell");
}  // namespace

// The full-screen sheet starts one screen height down and hidden, with a 300-tall box at its
// bottom; `slideUp` moves it to y 0.
CardSheet::CardSheet(BaseViewController* host, LastRow last) : QObject(host), m_host(host), m_last(last) {
  const double w = screen::width(), h = screen::height();
  auto* sheet = new View(QRectF(0, h, w, h), host->view());
  sheet->setBackgroundColor(rgb(0, 0, 0, 0.3));
  sheet->setUserInteractionEnabled(true);
  Fview = sheet;

  const double boxH = 300;
  auto* box = new View(QRectF(0, h - boxH, w, boxH), sheet);
  box->setBackgroundColor(Qt::white);
  auto* title = new Label(QRectF(0, 0, w, 44), box);
  title->setText(QStringLiteral("选择银行卡"));
  title->setFont(fonts::system(16));
  title->setAlignment(Qt::AlignCenter);
  auto* x = new Button(QRectF(w - 50, 0, 50, 44), box);
  x->setTitle(QStringLiteral("✕"));
  x->setTitleColor(rgb(153, 153, 153));
  // The ✕ slides the sheet down itself, without going through the host.
  x->setOnTap([this](Button*) { slideDown(); });
  closeButton = x;

  auto* table = new TableView(QRectF(0, 44, w, boxH - 44), box);
  table->setTableFooterView(new View);
  // The bank name over the card's tail, one under the other, clear of the tick.
  auto build = [w](TableViewCell* c, double rowH) {
    // The 38-point label pair is centred: a 44 row gives top 3, a 60 row gives top 11. Tags 1000
    // and 1001 are the ones `setCellForRow` fills.
    const double top = (rowH - 38) / 2;
    bills::taggedLabel(c, QRectF(15, top, w - 60, 20), 1000, 15, rgb(51, 51, 51));
    bills::taggedLabel(c, QRectF(15, top + 22, w - 60, 16), 1001, 12, rgb(153, 153, 153));
  };
  table->registerCell(kCardCell, [build](TableViewCell* c) { build(c, 44); });
  table->registerCell(kOtherCell, [build](TableViewCell* c) { build(c, 60); });
  // One row per loaded card plus the last row, so an empty list still shows the last row.
  table->setNumberOfRows([this](int) { return cardCount() + 1; });
  // Only the last row in PayWithOtherCard mode is 60 tall.
  table->setHeightForRow(
      [this](IndexPath ip) { return ip.row == cardCount() && m_last == LastRow::PayWithOtherCard ? 60.0 : 44.0; });
  table->setCellForRow([this](TableView* t, IndexPath ip) {
    const bool last = ip.row == cardCount();
    TableViewCell* c = t->dequeueReusableCell(last && m_last == LastRow::PayWithOtherCard ? kOtherCell : kCardCell);
    if (last) {
      const bool other = m_last == LastRow::PayWithOtherCard;
      c->label(1000)->setText(other ? QStringLiteral("使用其他银行卡支付") : QStringLiteral("新增一张银行卡"));
      // Only the other-card row has a subtitle; the add-card row's is cleared because cells are
      // reused.
      c->label(1001)->setText(other ? QStringLiteral("支付成功后，银行卡将被自动绑定") : QString());
    } else {
      const JsonValue& card = Farr.at(ip.row);
      c->label(1000)->setText(card["bank_name"].toText());
      c->label(1001)->setText(QStringLiteral("尾号%1").arg(card["card_no_4"].toText()));
    }
    return c;
  });
  table->setOnWillDisplay([this](TableViewCell* c, IndexPath ip) {
    // The tick is decided each time a row appears, from `ticked`.
    c->setAccessory(ticked(ip.row) ? TableViewCell::Accessory::Checkmark : TableViewCell::Accessory::None);
  });
  table->setOnDidSelect([this](IndexPath ip) {
    // The table is reloaded before the callbacks run, so the selected row is already ticked even
    // though `hasChosen` is set later by the host.
    slideDown();
    if (tabelView) tabelView->reloadData();
    if (ip.row < cardCount()) {
      if (onCard) onCard(Farr.at(ip.row));
    } else if (onLastRow) {
      onLastRow();
    }
  });
  tabelView = table;
  sheet->hide();
}

bool CardSheet::ticked(int row) const {
  // The table's selected row always wins. Otherwise a card row is ticked when its `card_no` equals
  // `chosenCardNo` after a choice, or `proposedCardNo` before one. The last row is ticked only
  // when selected.
  if (tabelView && tabelView->hasSelectedRow() && tabelView->indexPathForSelectedRow().row == row) return true;
  if (row >= cardCount()) return false;
  const QString number = Farr.at(row)["card_no"].toText();
  return number == (hasChosen ? chosenCardNo : proposedCardNo);
}

void CardSheet::load() {
  // The list is fetched again on each `load`. A transport error removes the wait view and offers a
  // retry that calls `load` again.
  SSWaitView::addWaitViewTo(m_host->view());
  MyRequest* r = m_host->makeRequest(
      MyRequest::interfaceUrl(QStringLiteral("MeBankCardInfo")), [this](MyRequest* q) { loaded(q); },
      [this](MyRequest*) {
        SSWaitView::removeWaitViewFrom(m_host->view());
        m_host->showRequestErrIn_retry(m_host->view(), [this] { load(); });
      });
  r->addPostValue_forKey(QStringLiteral("N"), QStringLiteral("repeat"));
  r->startAsynchronous();
}

void CardSheet::loaded(MyRequest* request) {
  const auto env = m_host->successfulAnswer(request);
  if (!env) return;
  const JsonValue& items = env->body["items"];
  // A missing or non-array `items` becomes an empty list, leaving only the last row.
  Farr = items.isArray() ? items : JsonValue::array({});
  if (tabelView) tabelView->reloadData();
  // The sheet slides up only after a successful answer.
  slideUp();
}

void CardSheet::slideUp() {
  if (!Fview) return;
  Fview->show();
  Fview->raise();
  animation::frame(Fview, QRectF(0, 0, screen::width(), screen::height()), kSlideMs, animation::Curve::EaseInOut);
}

void CardSheet::slideDown() {
  if (!Fview) return;
  // The view is hidden only if the animation finished and the view still exists.
  QPointer<View> v = Fview;
  animation::frame(Fview, QRectF(0, screen::height(), screen::width(), screen::height()), kSlideMs,
                   animation::Curve::EaseInOut, [v](bool finished) {
                     if (finished && v) v->hide();
                   });
}

// Counts as up while shown with its top above the screen's bottom, including during the slide
// down.
bool CardSheet::isUp() const { return Fview && !Fview->isHidden() && Fview->frame().top() < screen::height(); }

// ---------------------------------------------------------------- fee sheet

FeeSheet::FeeSheet(BaseViewController* host, bool withDateLine) : QObject(host), m_host(host) {
  const double w = screen::width(), h = screen::height();
  auto* sheet = new View(QRectF(0, 0, w, h), host->view());
  sheet->setBackgroundColor(rgb(0, 0, 0, 0.3));
  sheet->setUserInteractionEnabled(true);
  const double boxH = 220;
  auto* box = new View(QRectF(20, (h - boxH) / 2, w - 40, boxH), sheet);
  m_box = box;
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(6);
  const double bw = w - 40;
  auto* title = new Label(QRectF(0, 8, bw, 30), box);
  title->setText(QStringLiteral("费用明细"));
  title->setFont(fonts::system(16));
  title->setAlignment(Qt::AlignCenter);
  double y = 44;
  // Each line is 26 tall and lines are 28 apart from y 44, so five lines end at 184 and the date
  // line spans 184–210; `layOut` later recomputes all of them.
  auto line = [&](QPointer<Label>& slot, double pt = 14) {
    auto* l = new Label(QRectF(15, y, bw - 30, 26), box);
    l->setFont(fonts::system(pt));
    l->setTextColor(rgb(51, 51, 51));
    l->setNumberOfLines(0);
    slot = l;
    y += 28;
  };
  line(label1);
  line(label2);
  line(label3);
  line(L4label);
  line(label4);
  if (withDateLine) {
    line(dateLabel, 12);
    dateLabel->setTextColor(rgb(153, 153, 153));
  }
  // The button starts in the last 44 points of the 220 box; `layOut` moves it.
  auto* back = SubmitButton::make(QRectF(15, boxH - 44, bw - 30, 36), box, QStringLiteral("我知道了"), 15);
  back->setOnTap([this](Button*) { close(); });
  m_back = back;
  detailView = sheet;
  sheet->hide();
}

// Hidden labels are skipped. Each visible label gets max(26, the text's height) plus a 2 gap, and
// the box is y + 52 tall. With six 26-point lines, y = 44 + 6×28 = 212, so the box is 264 tall,
// centred but never above 20.
void FeeSheet::layOut() {
  if (!m_box || !m_back) return;
  const double width = m_box->width() - 30;
  double y = 44;
  for (Label* l : {label1.data(), label2.data(), label3.data(), L4label.data(), label4.data(), dateLabel.data()}) {
    if (!l || l->isHidden()) continue;
    const double needed = Label::heightForText(l->text(), l->font(), width);
    const double lineH = qMax(26.0, needed);
    l->setFrame(QRectF(15, y, width, lineH));
    y += lineH + 2;
  }
  const double boxH = y + 8 + 36 + 8;
  m_back->setFrame(QRectF(15, y + 8, width, 36));
  m_box->setFrame(QRectF(20, qMax(20.0, (screen::height() - boxH) / 2), screen::width() - 40, boxH));
}

void FeeSheet::show(const JsonValue& entry, const QString& date) {
  // A label is written only when its key is present in the entry.
  auto fill = [&entry](Label* l, const char* key, const QString& format) {
    const JsonValue& v = entry[key];
    if (l && v.isPresent()) l->setText(format.arg(bills::kYuan + bills::moneyText(v)));
  };
  fill(label1, "amount", QStringLiteral("还款金额%1"));
  fill(label2, "sur_balance", QStringLiteral("预计剩余应还本金%1"));
  fill(label3, "prepay_fee", QStringLiteral("提前结清手续费%1"));
  fill(L4label, "residue_fee", QStringLiteral("剩余账户管理费和剩余资金方利息%1"));
  fill(label4, "overdue_amount", QStringLiteral("逾期费用%1"));
  // The overdue line only for an amount that is not zero (0.50 is shown).
  const auto overdue = Money::fromJson(entry["overdue_amount"]);
  if (label4) label4->setHidden(!overdue || overdue->isZero());
  if (dateLabel) dateLabel->setText(QStringLiteral("*以上费用为截至%1的计算结果").arg(date));
  layOut();
  if (!detailView) return;
  // The sheet is stretched back over the screen before it shows, so it covers the host whatever
  // its frame was before.
  detailView->setFrame(QRectF(0, 0, screen::width(), screen::height()));
  detailView->show();
  detailView->raise();
}

void FeeSheet::close() {
  if (detailView) detailView->hide();
}

bool FeeSheet::isShown() const { return detailView && !detailView->isHidden(); }
