// Paying with a new card: the check order (bank first), the dictionary handed back, the return.
#include "bills/repayment/QZElsePayViewController.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextField.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
const char* kInto = R"({"card_holder":"张伟","card_holder_mask":"*伟","idcard_no_mask":"110105********4219"})";
const char* kSheet = R"([{"card_no":"6222020200112345679"},{"card_no":"6217000012345000136"}])";
}  // namespace

// Each test opens a fresh form through openForm, so the counters below carry across opens within
// one test.
class NewCardTest : public BillsTest {
 protected:
  // Fills the form with the identity dictionary and the bound-card list, pushes it above a
  // repayment screen, and waits until the BankList requests reach one more than before. As a
  // result, lists always holds the number of bank-list requests sent so far.
  QZElsePayViewController* openForm() {
    auto* vc = new QZElsePayViewController;
    vc->dic = *JsonValue::parse(kInto);
    vc->bankArr = *JsonValue::parse(kSheet);
    // The callback captures this and only counts calls and keeps the last card, so a test can tell
    // whether the form handed anything back and how often.
    vc->returnTextBlock = [this](const JsonValue& card) {
      ++calls;
      handed = card;
    };
    open(vc, QStringLiteral("QZOnlinebackViewController"));
    EXPECT_TRUE(waitForRequests("BankList", ++lists));
    return vc;
  }
  // The running count in lists is later compared with every request the server saw.
  int calls = 0, lists = 0;
  JsonValue handed;
};

// For each case, exactly one toast must show, no card may be handed back, and the form must stay
// on top. Without a bank, only the bank's toast appears, whatever the number. By the Luhn sum,
// "059" gives 9 + (5·2→1) + 0 = 10 and the empty number gives 0, so both pass that check.
TEST_F(NewCardTest, ChecksInOrder) {
  struct Case {
    const char* card;
    bool bank;
    const char* toast;
  } cases[] = {
      {"6212261202011584349", false, "请选择开户行"},  // wrong number, no bank: the bank first
      {"", false, "请选择开户行"},
      {"6212261202011584349", true, "请输入正确的银行卡号"},
      {"6217000012345000136", true, "已经绑定过此卡"},
      {"", true, "请输入正确的银行卡号"},     // the empty number passes the Luhn check
      {"059", true, "请输入正确的银行卡号"},  // so does this one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    auto* vc = openForm();
    EXPECT_EQ(vc->nameLabel->text(), "*伟");
    EXPECT_EQ(vc->idcardLabel->text(), "110105********4219");
    if (c.bank) {
      tap(vc->selectButton);
      tap(vc->bankPicker->confirmButton());
    }
    // An empty case types nothing, leaving the field as openForm left it.
    if (*c.card) type(vc->bankCard, QString::fromLatin1(c.card));
    tap(vc->confirmButton);
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(nav->topViewController(), vc);
    // Moves the clock past the toast, so the next case's toasts() sees only its own.
    advance(2500);
  }
}

TEST_F(NewCardTest, HandsTheCardBackOnceAndPops) {
  auto* vc = openForm();
  tap(vc->selectButton);
  // Turns the picker's first column to row 4. The label check that follows pins which bank that
  // row holds.
  vc->bankPicker->bankPicker()->customerSettle(4, 0);
  tap(vc->bankPicker->confirmButton());
  EXPECT_EQ(vc->bankLabel->text(), "招商银行");
  type(vc->bankCard, "6222020200112345670");  // fails Luhn
  tap(vc->confirmButton);
  // Lets the first toast expire, so the empty-toast check below sees only what the second tap
  // shows.
  advance(2500);
  // setText replaces the whole field rather than appending to it.
  vc->bankCard->setText("4392250012345673");  // shares nothing with the bound cards
  tap(vc->confirmButton);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(toasts().isEmpty());
  EXPECT_EQ(QString::fromUtf8(handed.serialize()),
            R"({"bank_name":"招商银行","idcard":"4392250012345673","bankcard":"4392250012345673",)"
            R"("bankid":"CMB","card_no_4":"5673","Pname":"张伟"})");
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZOnlinebackViewController"));
  // The server saw only bank-list requests, so handing the card back makes no request.
  EXPECT_EQ(server().requests().size(), lists);  // nothing but the bank list was sent

  // Back hands nothing back.
  calls = 0;
  // Opening the form again raises lists by one. Leaving it with the back button pops it without
  // calling the callback.
  auto* again = openForm();
  tap(again->leftButton);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(screens::isOfClass(nav->topViewController(), "QZOnlinebackViewController"));
}
