#pragma once
// What the bill details and the older bills screens share, in one place: the
// texts of the instalment status codes, and the panel that offers the two ways
// to settle a contract early (the bill details and the plan detail).
//
// The panel is a dimmed cover of the whole screen with a white box in the
// middle: a question, the online repayment button (theme red), the bank
// withholding button (outlined in theme red) and a "×" that closes it. It is
// made without a parent; the screen keeps it, adds it to its view to show it
// and takes it off again to hide it:
//
//   auto choice = SettlementChoicePanel::make(SettlementChoicePanel::Look::BillDetails);
//   choice.online->setOnTap([this](Button* b) { firstbtn(b); });
//   ...
//   tishiView = choice.panel;
//
// The bill details show it with a title and rounded buttons, the plan detail
// without a title, each with its own texts (Look).
#include <QString>

namespace lumo {
class Button;
class View;
}  // namespace lumo

namespace bills {

// The text of an instalment status code: "A0" 待还款, "A1" 预约代扣中, "A2"
// 未还款, "A3" 已还款, "A4" 处理中; "" for any other code.
QString statusText(const QString& code);

}  // namespace bills

struct SettlementChoicePanel {
  enum class Look { BillDetails, PlanDetail };

  lumo::View* panel = nullptr;  // the cover, hidden as made
  lumo::Button* online = nullptr;
  lumo::Button* withholding = nullptr;
  lumo::Button* close = nullptr;

  static SettlementChoicePanel make(Look look);
};
