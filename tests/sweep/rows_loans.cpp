// Rows of the loan screens.
#include "loans/QZDiscoveryViewController.h"
#include "loans/QZHcargoViewController.h"
#include "loans/QZPosfenqiViewController.h"
#include "loans/TenorPicker.h"
#include "platform/PickerView.h"
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {
namespace {

// The customer picks a tenor row in a loan page's picker.
void pickTenor(AppEnvironment& env, TenorPicker* picker, int row) {
  // The row is settled in column 0 of the picker as a customer would leave it, and then the sure
  // button commits the choice.
  picker->myPickerview->customerSettle(row, 0);
  env.tap(picker->sureButton);
}

// Three tenors, so row 1 in pickTenor is "9期". The answer is shared by the TenorList rows of both
// loan pages.
const char* const kTenors =
    R"({"result":0,"message":"成功","tenors":[{"name":"6期","value":6},{"name":"9期","value":9},
        {"name":"12期","value":12}]})";

}  // namespace

// Every screen is pushed on the home tab for a logged-in customer. The calculator rows also open
// the tenor picker and fill the amounts in open, so the button tap is what sends.
std::vector<Row> loanRows() {
  return {
      {"QZDiscoveryViewController", "StaticResource",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZDiscoveryViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","resources":[{"resource_type":"ZP_POS_IMAGE_INDEX",
           "resource_url":"http://127.0.0.1:9/pages/eloan.png"}]})"},

      {"QZPosfenqiViewController", "TenorList",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZPosfenqiViewController>(env); }, nullptr,
       kTenors},

      {"QZPosfenqiViewController", "TenorCalculator",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = fromHome<QZPosfenqiViewController>(env);
         // The page asks for TenorList on arrival, so this waits for that request before opening
         // the picker that shows its tenors.
         env.waitForRequests(QStringLiteral("TenorList"));
         vc->selectfenqi();
         pickTenor(env, vc->SelectQiView.get(), 1);
         vc->commfeild->setText(QStringLiteral("6000"));
         vc->paymentfeild->setText(QStringLiteral("1200"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZPosfenqiViewController>(vc)->shisuanButton); },
       R"({"result":0,"message":"成功","first_pay1":"1200.00","first_pay2":"1661.92",
           "month_pay1":"437.92","month_pay2":"461.92"})"},

      {"QZHcargoViewController", "ZaqChInto",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZHcargoViewController>(env); }, nullptr,
       R"({"result":0,"message":"成功","zaqch_limit":"8000.00","zaqch_protocol":true,"user_type":"1001",
           "do_method":"A1"})"},

      {"QZHcargoViewController", "TenorList",
       [](AppEnvironment& env) -> BaseViewController* { return fromHome<QZHcargoViewController>(env); }, nullptr,
       kTenors},

      {"QZHcargoViewController", "ZaqchCalculator",
       [](AppEnvironment& env) -> BaseViewController* {
         auto* vc = fromHome<QZHcargoViewController>(env);
         // The page sends ZaqChInto on arrival. Waiting for the request and then its answer lets
         // the page take its limit before the tenor and amount are set.
         env.waitForRequests(QStringLiteral("ZaqChInto"));
         env.waitForAnswers();
         vc->clickfenqi();
         pickTenor(env, vc->SelectQiView.get(), 1);
         vc->moneytextFeild->setText(QStringLiteral("8000"));
         return vc;
       },
       [](AppEnvironment& env, BaseViewController* vc) { env.tap(as<QZHcargoViewController>(vc)->trialbtn); },
       R"({"result":0,"message":"成功","first_pay":"1492.54","month_pay":"1412.54","tenor":"6"})"},
  };
}

}  // namespace lumo::sweep
