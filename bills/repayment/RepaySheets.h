#pragma once
// The two sheets that the online repayment and the withholding booking share,
// and the card part of their requests.
//
// Card sheet: the customer's bound cards (`MeBankCardInfo`, `repeat` "N",
// under the waiting overlay) in a table on a dimmed full-screen view that
// lives just below the screen and slides up (0.25 s, ease-in-out) once the
// cards are in; every tap, and the close button, slides it back down. One row
// per card (44 pt, bank name and "尾号%@"), then one last row: "使用其他银行卡支付"
// (60 pt, the online repayment) or "新增一张银行卡" (44 pt, the withholding
// booking). Tick rule: the row the table has selected; any other card row
// whose `card_no` equals the chosen card's number once the customer has
// chosen, before that the proposed card's number; the last row only while
// selected.
//
// Fee sheet: the settlement's breakdown from the `RepaymentInto` answer, each
// line only when its value is present (exact money); the overdue line hidden
// when the value is missing, null or 0.00; the booking adds a dated line. A
// line that does not fit the width wraps before its amount; the box grows.
#include <QObject>
#include <QPair>
#include <QPointer>
#include <functional>

#include "platform/foundation/Json.h"

class BaseViewController;
class MyRequest;
namespace lumo {
class Button;
class Label;
class TableView;
class View;
}  // namespace lumo

namespace bills {

// The fields of a request's card part, in order.
using FieldList = QList<QPair<QString, lumo::JsonValue>>;

// Which card the customer chose, and how the request names it.
struct CardPart {
  enum class Choice { None, Listed, NewCard };
  Choice choice = Choice::None;
  lumo::JsonValue card;       // the listed card item, or the new-card dictionary
  QString listedId;           // `bank_id` of a listed card
  QString proposedId;         // `bank_id` when no card was chosen
  bool newCardMethod = true;  // the new card's row ends with `card_method` "CM2"
  // `entry`: the `RepaymentInto` answer (`idcard_no`, `mobile` of a new card).
  FieldList fields(const lumo::JsonValue& entry) const;
};

// The text of a value, empty (and still sent) when it is missing or null.
lumo::JsonValue sentText(const lumo::JsonValue& v);

}  // namespace bills

class CardSheet : public QObject {
  Q_OBJECT
 public:
  enum class LastRow { PayWithOtherCard, AddCard };
  static constexpr qint64 kSlideMs = 250;

  CardSheet(BaseViewController* host, LastRow last);

  QPointer<lumo::View> Fview;
  QPointer<lumo::TableView> tabelView;
  QPointer<lumo::Button> closeButton;
  lumo::JsonValue Farr;    // the card items of the last answer
  QString proposedCardNo;  // the card the server proposed
  QString chosenCardNo;    // the chosen card (ticks once set)
  bool hasChosen = false;

  // A card row was tapped (after the sheet began to slide down).
  std::function<void(const lumo::JsonValue& card)> onCard;
  // The last row was tapped.
  std::function<void()> onLastRow;

  // `GH:`: loads the cards, then slides up.
  void load();
  void slideUp();
  void slideDown();
  bool isUp() const;
  int cardCount() const { return Farr.size(); }

 private:
  void loaded(MyRequest* request);
  bool ticked(int row) const;
  BaseViewController* m_host;
  LastRow m_last;
};

class FeeSheet : public QObject {
  Q_OBJECT
 public:
  explicit FeeSheet(BaseViewController* host, bool withDateLine);
  QPointer<lumo::View> detailView;
  QPointer<lumo::Label> label1, label2, label3, L4label, label4, dateLabel;
  // Fills the lines from the answer and puts the sheet over the screen.
  void show(const lumo::JsonValue& entry, const QString& date = QString());
  // `blcakBtn:`.
  void close();
  bool isShown() const;

 private:
  // Each line as high as its text needs at the box's width (an amount is
  // never cut), the button below the last one, the box centred.
  void layOut();
  BaseViewController* m_host;
  QPointer<lumo::View> m_box;
  QPointer<lumo::Button> m_back;
};
