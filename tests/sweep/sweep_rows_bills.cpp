// Rows of the bills screens.
#include "bills/statements/QZAllretrundetailsViewController.h"
#include "bills/statements/QZBillXQViewController.h"
#include "bills/statements/QZMybillViewController.h"
#include "bills/statements/QZNewMybillViewController.h"
#include "platform/views/TableView.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// The bills list from the home page's bills button, for the customer with
// contracts in repayment.
QZNewMybillViewController* billsList(AppEnvironment& env) {
  // Both the contract-bills request and every answer are awaited, so the table has its rows before
  // `firstRow` taps one.
  auto* vc = fromHome<QZNewMybillViewController>(env, kRegistered);
  env.waitForRequests(QStringLiteral("MeContractBillV1"));
  env.waitForAnswers();
  return vc;
}

// The older bills screen of that customer.
QZMybillViewController* olderBills(AppEnvironment& env) { return fromHome<QZMybillViewController>(env, kRegistered); }

// The screen the first row of `table` on `from` opens, once it is in place.
BaseViewController* firstRow(AppEnvironment& env, BaseViewController* from, TableView* table) {
  // After the tap, 600 ms covers the push. The top screen is returned, or null when it is not a
  // `BaseViewController`.
  table->tapRow({0, 0});
  env.advance(600);
  return qobject_cast<BaseViewController*>(from->navigationController()->topViewController());
}

// Rows on display in a table: what a loaded list shows.
bool rowsShown(TableView* table) { return table && !table->visibleCells().isEmpty(); }

}  // namespace

// Each check passes when the screen shows table rows or one of its summary labels is filled. A
// load that fills only the header therefore still counts.
std::vector<Row> billRows() {
  return {
      {"QZNewMybillViewController", "MeContractBillV1",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZNewMybillViewController>(env, kRegistered); },
       nullptr,
       R"({"result":0,"message":"成功","bills":[{"contract_id":"2025030100123","contract_code":"HT20250301001",
           "buz_name":"手机分期","is_overdue":"1","overdue_day":"12","overdue_fee":36.5,"current_tenor":"1",
           "tenor":"6","repay_date":"2025-05-15","amount":5261.74,"deal_time":"2025-03-01","prepay_flag":1}]})",
       [](BaseViewController* vc) {
         // The check passes if the list shows rows or the count label has text.
         auto* list = as<QZNewMybillViewController>(vc);
         return rowsShown(list->tableView) || !list->numLabel->text().isEmpty();
       }},

      {"QZBillXQViewController", "MePlanBillV1",
       [](AppEnvironment& env) -> BaseViewController* {
         // The list is loaded and answered first, so the tap lands on a real first row, the one
         // that opens the plan bill.
         QZNewMybillViewController* list = billsList(env);
         return firstRow(env, list, list->tableView);
       },
       nullptr,
       R"({"result":0,"message":"成功","bill":{"amount":5999,"buz_name":"手机分期","deal_time":"2025-03-01",
           "contract_code":"HT20250301001","status":"A0","repay_able":1,"repay_flag":1,"repay_desc":"",
           "direct_to":0,"repay_day":"15","bills":[{"plan_id":"P1002","status":"A0","current_payment":1052.35,
           "payment_date":"2025-05-15","is_overdue":"1","overdue":"12","overdue_fee":36.5,"box_able":"1",
           "check_require":"1"}]}})",
       [](BaseViewController* vc) {
         // The check passes if the plan table shows rows or the contract-code label is filled.
         auto* bill = as<QZBillXQViewController>(vc);
         return rowsShown(bill->tableView) || !bill->htlabel->text().isEmpty();
       }},

      {"QZMybillViewController", "MeMonthBill",
       [](AppEnvironment& env) -> BaseViewController* { return olderBills(env); }, nullptr,
       R"({"result":0,"message":"成功","bill":{"total_fee":1088.85,"overdue_tenors_repay":1,"overdue_tenors":1,
           "is_payoff":"0","bills":[{"plan_id":"P2003","buz_name":"驾校分期","plan_tenor":"3","tenor":"6",
           "repay_day":"20","current_payment":800,"status":"A0","payment_date":"2025-02-20"}],
           "overdue_bills":[{"plan_id":"P1002","current_payment":1052.35,"checked":true}]}})",
       [](BaseViewController* vc) { return rowsShown(as<QZMybillViewController>(vc)->tableView); }},

      {"QZMybillViewController", "MeContractBill",
       [](AppEnvironment& env) -> BaseViewController* {
         // The older bills screen asks for its monthly bills when it opens; this row only switches
         // tabs, leaving the contracts answer to the row.
         QZMybillViewController* vc = olderBills(env);
         env.tap(vc->allretrenBtn);  // the contracts tab, before its answer
         return vc;
       },
       nullptr,
       R"({"result":0,"message":"成功","bills":[{"contract_id":"2025030100123","status":"A0","buz_name":"手机分期",
           "deal_time":"2025-03-01","repay_day":"15","month_pay":1052.35,"current_tenor":1,"tenor":6,
           "prepay_flag":"1","prepay_desc":""}]})",
       [](BaseViewController* vc) { return rowsShown(as<QZMybillViewController>(vc)->AlltableView); }},

      {"QZAllretrundetailsViewController", "MePlanBill",
       [](AppEnvironment& env) -> BaseViewController* {
         // The contract bills are requested and answered before the contracts tab is tapped, so
         // its table has a row when `firstRow` taps it.
         QZMybillViewController* older = olderBills(env);
         env.waitForRequests(QStringLiteral("MeContractBill"));
         env.waitForAnswers();
         env.tap(older->allretrenBtn);
         return firstRow(env, older, older->AlltableView);
       },
       nullptr,
       R"({"result":0,"message":"成功","bill":{"contract_id":"2025030100123","direct_to":0,"buz_type":"A001",
           "amount":5999,"tenor":6,"repay_day":"15","deal_time":"2025-03-01","bills":[{"plan_id":"P1002",
           "plan_tenor":"2","current_payment":1052.35,"payment_date":"2025-05-15","status":"A0",
           "is_overdue":"1"}]}})",
       [](BaseViewController* vc) {
         // The check passes if the plan's table shows rows or its date label is filled.
         auto* plan = as<QZAllretrundetailsViewController>(vc);
         return rowsShown(plan->tableView) || !plan->datelabel->text().isEmpty();
       }},
  };
}

}  // namespace lumo::sweep
