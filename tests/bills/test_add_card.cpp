// Adding a bank card: the check order with the Luhn check, the bank picker,
// the SMS code variant, the binding and the return, the keyboard shift.
#include "bills/cards/QZZjbankCardViewController.h"
#include "components/SmsCodeButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/views/PickerView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/bills/BillsTest.h"

using namespace lumo;

namespace {
// The form masks the holder to "*伟" and shows the id mask as given.
const char* kHolderDic = R"({"card_holder":"张伟","idcard_no_mask":"110105********4219"})";
// The bound list holds one full card number and one entry with only the last four digits. Only the
// full number counts as a duplicate; a card that shares just "0136" goes on to the bank check.
const char* kBound = R"([{"card_no":"6222020200112345679"},{"card_no_4":"0136"}])";
}  // namespace

// openForm assigns dic and bankArr before the push, so they are in place when the form loads. Each
// opening sends one BankList request; bankLists keeps the running total, and openForm waits for
// it. The first name in below is the root, and the rest are pushed in order.
class AddCardTest : public BillsTest {
 protected:
  QZZjbankCardViewController* openForm(const char* dic = kHolderDic, const char* bankArr = nullptr,
                                       const QStringList& below = {"QZMineViewController"}) {
    auto* vc = new QZZjbankCardViewController;
    vc->dic = *JsonValue::parse(dic);
    if (bankArr) vc->bankArr = *JsonValue::parse(bankArr);
    nav = showInStack(stackScreen(below.first()));
    for (int i = 1; i < below.size(); ++i) nav->pushViewController(stackScreen(below.at(i)), false);
    nav->pushViewController(vc, false);
    EXPECT_TRUE(waitForRequests("BankList", ++bankLists));
    return vc;
  }
  void chooseBank(QZZjbankCardViewController* vc, int row) {
    tap(vc->selectButton);
    // Row 0 leaves the picker where it rests, which is already the first bank. The choice is
    // committed only by confirmButton.
    if (row > 0) vc->bankPicker->bankPicker()->customerSettle(row, 0);
    tap(vc->bankPicker->confirmButton());
  }
  void fill(QZZjbankCardViewController* vc, const QString& card, const QString& phone, const QString& code) {
    // An empty argument skips typing, so that field stays empty for the checks.
    if (!card.isEmpty()) type(vc->banCardF, card);
    if (!phone.isEmpty()) type(vc->phoneF, phone);
    if (!code.isEmpty()) type(vc->verifyF, code);
  }
  int bankLists = 0;
};

// The first character of the holder is replaced by "*": "欧阳娜娜" becomes "*阳娜娜" and "李" becomes "*".
// An empty, null or missing holder leaves the label empty, and so does a null or missing
// idcard_no_mask.
TEST_F(AddCardTest, HolderMasking) {
  struct Case {
    const char* dic;
    const char* name;
    const char* id;
  } cases[] = {
      {kHolderDic, "*伟", "110105********4219"},
      {R"({"card_holder":"欧阳娜娜"})", "*阳娜娜", ""},
      {R"({"card_holder":"李"})", "*", ""},
      {R"({"card_holder":""})", "", ""},
      {R"({"card_holder":null,"idcard_no_mask":null})", "", ""},
      {R"({})", "", ""},
  };
  for (const auto& c : cases) {
    auto* vc = openForm(c.dic);
    EXPECT_EQ(vc->nameLabel->text(), QString::fromUtf8(c.name)) << c.dic;
    EXPECT_EQ(vc->idCarLabel->text(), QString::fromUtf8(c.id)) << c.dic;
  }
}

// The cases follow the checks in the listed order: card, phone, phone format, card number,
// duplicate, bank, code. The Luhn check on 6228480012345678903 doubles every second digit from the
// right, subtracting 9 from any result over 9. The sum is 80, a multiple of ten, so it passes;
// ending in 4 makes the sum 81, which fails.
TEST_F(AddCardTest, ConfirmChecksInOrder) {
  struct Case {
    const char* card;
    const char* phone;
    const char* code;
    int bank;  // -1: none chosen
    const char* toast;
  } cases[] = {
      {"", "", "", -1, "请输入银行卡号"},
      {"6228480012345678903", "", "123456", 0, "请输入银行预留手机号"},
      {"6228480012345678903", "1380013800", "123456", 0, "请输入正确的手机号"},
      {"6228480012345678903", "12800138000", "123456", 0, "请输入正确的手机号"},
      {"6228480012345678904", sandbox::kZhangMobile, "123456", 0, "请输入正确的银行卡号"},
      {"6212261202011584349", sandbox::kZhangMobile, "", -1, "请输入正确的银行卡号"},
      {"6222020200112345679", sandbox::kZhangMobile, "", -1, "已经绑定过此卡"},  // bound, no bank, no code
      {"6217000012345000136", sandbox::kZhangMobile, "", -1, "请选择开户行"},    // shares only the tail
      {"4392250012345673", sandbox::kZhangMobile, "", 1, "请输入验证码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    auto* vc = openForm(kHolderDic, kBound);
    if (c.bank >= 0) chooseBank(vc, c.bank);
    fill(vc, QString::fromLatin1(c.card), QString::fromLatin1(c.phone), QString::fromLatin1(c.code));
    tap(vc->sureButton);
    // Each tap shows exactly one toast. The 2500 ms advance clears it before the next case.
    EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)});
    EXPECT_EQ(server().countFor("MeBankCardInfoAdd"), 0);
    advance(2500);
  }
  // Opened from my bank cards there is no list of bound cards: no duplicate test.
  auto* vc = openForm();
  fill(vc, "6222020200112345679", sandbox::kZhangMobile, "123456");
  // Without bankArr no duplicate test runs, so the bound card goes on to the bank check.
  tap(vc->sureButton);
  EXPECT_EQ(toasts(), QStringList{"请选择开户行"});
}

TEST_F(AddCardTest, BankPickerCommitsOnConfirmOnly) {
  // The empty list answers only one request. It toasts "暂无数据" and does not open the picker.
  server().answerJson("BankList", R"({"result":0,"banklist":[]})", 1);
  auto* vc = openForm();
  tap(vc->selectButton);
  EXPECT_EQ(toasts(), QStringList{"暂无数据"});
  EXPECT_FALSE(vc->bankPicker->isOpen());
  advance(2500);

  vc = openForm();
  tap(vc->selectButton);
  ASSERT_TRUE(vc->bankPicker->isOpen());
  // The picker view covers the whole form. Confirming without moving commits row 0, and banknumber
  // is the committed row.
  EXPECT_EQ(vc->bankPicker->bankSelctView()->frame(), QRectF(QPointF(0, 0), vc->view()->size()));
  EXPECT_EQ(vc->bankPicker->bankPicker()->titleForRow(3, 0), "中国建设银行");
  tap(vc->bankPicker->confirmButton());  // not moved: the first bank
  EXPECT_EQ(vc->banknumber(), 0);
  EXPECT_EQ(vc->bankLabel->text(), "中国工商银行");
  // Moved, then cancelled: the choice and the label stay.
  tap(vc->selectButton);
  vc->bankPicker->bankPicker()->customerSettle(4, 0);
  tap(vc->bankPicker->cancelButton());
  EXPECT_FALSE(vc->bankPicker->isOpen());
  EXPECT_EQ(vc->banknumber(), 0);
  EXPECT_EQ(vc->bankLabel->text(), "中国工商银行");
  // Moved and confirmed; reopened, it rests on the chosen bank.
  chooseBank(vc, 4);
  EXPECT_EQ(vc->bankLabel->text(), "招商银行");
  tap(vc->selectButton);
  EXPECT_EQ(vc->bankPicker->bankPicker()->selectedRow(0), 4);
  tap(vc->bankPicker->confirmButton());
  EXPECT_EQ(vc->banknumber(), 4);

  // Bank list failures: the alert, and the error panel whose tap loads again.
  server().failWith("BankList", 1, "银行列表维护中", 1);
  vc = openForm();
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "银行列表维护中");
  topAlert()->clickButton(0);
  server().dropConnection("BankList", 1);
  vc = openForm();
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView != nullptr; }));
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("BankList", ++bankLists));
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_EQ(vc->bankPicker->banks().size(), 8u);
}

TEST_F(AddCardTest, SmsCodeVariant) {
  auto* vc = openForm();
  // An empty phone stops the request with a toast. Any other phone is sent unchecked, as the
  // ten-digit number below shows.
  tap(vc->verifyBtn);
  EXPECT_EQ(toasts(), QStringList{"请输入银行预留手机号"});
  EXPECT_EQ(server().countFor("Verify"), 0);
  advance(2500);

  type(vc->phoneF, "1380013800");  // the form is not checked before sending
  // The delayed answer keeps the request open long enough to see the button disabled and grey.
  server().delayAnswer("Verify", 100, 1);
  tap(vc->verifyBtn);
  EXPECT_FALSE(vc->verifyBtn->isEnabled());
  EXPECT_EQ(vc->verifyBtn->backgroundColor(), SmsCodeButton::grey());
  ASSERT_TRUE(waitUntil([&] { return vc->sms->isCounting(); }));
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_BCARD");
  EXPECT_EQ(lastField("Verify", "mobile"), "1380013800");
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "90 秒");
  advance(1000);
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "89 秒后重试");
  // While the countdown runs, request_Verify sends nothing. After 90 s the title returns to
  // "获取验证码" and the button is enabled again.
  vc->sms->request_Verify();  // nothing while counting
  settle();
  EXPECT_EQ(server().countFor("Verify"), 1);
  advance(90000);
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "获取验证码");
  EXPECT_TRUE(vc->verifyBtn->isEnabled());

  // A refused request shows the server message and restores the orange, enabled button.
  server().failWith("Verify", 1, "手机号与银行预留不符", 1);
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitForRequests("Verify", 2));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "手机号与银行预留不符");
  topAlert()->clickButton(0);
  EXPECT_EQ(vc->verifyBtn->backgroundColor(), SmsCodeButton::orange());
  EXPECT_TRUE(vc->verifyBtn->isEnabled());

  // A broken connection also re-enables the button, titled "获取", with timeremain back at 90. It
  // shows no error panel, unlike the bank list.
  server().dropConnection("Verify", 1);
  tap(vc->verifyBtn);
  ASSERT_TRUE(waitUntil([&] { return server().countFor("Verify") == 3 && vc->verifyBtn->isEnabled(); }));
  EXPECT_EQ(vc->verifyBtn->currentTitle(), "获取");
  EXPECT_EQ(vc->verifyBtn->backgroundColor(), SmsCodeButton::orange());
  EXPECT_EQ(vc->sms->timeremain, 90);
  EXPECT_FALSE(vc->requestErrorView);
}

// The request's own fields come in the order bank_code, card_no, mobile, randcode, card_holder,
// and row 2 maps to BOC. For a booking, reBlock runs once, even when the booking screen is absent
// and the form stays. The screen also pops to the booking screen when it is present. Without a
// booking, the screen pops to QZMybankcardViewController and reBlock is not called.
TEST_F(AddCardTest, BindingAndTheReturn) {
  struct Case {
    const char* name;
    bool yuyue;
    QStringList stack;
    const char* landsOn;  // nullptr: stays
  } cases[] = {
      {"from my bank cards",
       false,
       {"QZMineViewController", "QZMybankcardViewController", "QZMessageViewController"},
       "QZMybankcardViewController"},
      {"from the withholding booking",
       true,
       {"QZBillXQViewController", "QZRecordbankViewController", "QZMybankcardViewController"},
       "QZRecordbankViewController"},
      {"booking screen absent", true, {"QZMybankcardViewController"}, nullptr},
  };
  // Each case binds a different card, so the sandbox does not refuse it as already bound. i is
  // also the running count of MeBankCardInfoAdd requests.
  const char* cards[] = {"6228480012345678903", "6230580000123456787", "4392250012345673"};
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* vc = openForm(kHolderDic, c.yuyue ? kBound : nullptr, c.stack);
    vc->isYuyue = c.yuyue;
    JsonValue handed;
    int calls = 0;
    vc->reBlock = [&](const JsonValue& v) {
      ++calls;
      handed = v;
    };
    chooseBank(vc, 2);
    fill(vc, QString::fromLatin1(cards[i++]), sandbox::kZhangMobile, "123456");
    tap(vc->sureButton);
    ASSERT_TRUE(waitForRequests("MeBankCardInfoAdd", i));
    const auto r = server().requestsFor("MeBankCardInfoAdd").last();
    EXPECT_EQ(ownFieldNames(r), (QStringList{"bank_code", "card_no", "mobile", "randcode", "card_holder"}));
    EXPECT_EQ(r.value("bank_code"), "BOC");
    EXPECT_EQ(r.value("card_holder"), "张伟");
    EXPECT_TRUE(toasts().isEmpty());
    if (c.landsOn)
      EXPECT_TRUE(screens::isOfClass(nav->topViewController(), QString::fromLatin1(c.landsOn)));
    else
      EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(calls, c.yuyue ? 1 : 0);
    if (c.yuyue) {
      EXPECT_EQ(handed["bank_name"].toText(), "中国银行");
      EXPECT_EQ(handed["card_no_4"].toText(), QString::fromLatin1(cards[i - 1]).right(4));
      EXPECT_EQ(handed["bankid"].toText(), "BOC");
      EXPECT_EQ(handed["Pname"].toText(), "张伟");
    }
  }
  // The same card again: refused by the server, the form kept.
  auto* vc = openForm();
  chooseBank(vc, 0);
  fill(vc, "6228480012345678903", sandbox::kZhangMobile, "123456");
  tap(vc->sureButton);
  ASSERT_TRUE(waitForRequests("MeBankCardInfoAdd", 4));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "已经绑定过此卡");
  topAlert()->clickButton(0);
  EXPECT_EQ(vc->banCardF->text(), "6228480012345678903");
  EXPECT_EQ(nav->topViewController(), vc);
  // A holder that is missing is left out of the request.
  vc = openForm(R"({})");
  chooseBank(vc, 0);
  fill(vc, "5200000000000007", sandbox::kZhangMobile, "123456");
  server().dropConnection("MeBankCardInfoAdd", 1);
  tap(vc->sureButton);
  ASSERT_TRUE(waitForRequests("MeBankCardInfoAdd", 5));
  settle();
  EXPECT_FALSE(server().requestsFor("MeBankCardInfoAdd").last().has("card_holder"));
  EXPECT_FALSE(topAlert());
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_EQ(nav->topViewController(), vc);
}

// On the two smaller profiles the view rises so that thView sits 132 above a 216 keyboard. The
// expectation uses 216 while 216.7 is posted, so the shift does not follow the posted height.
// Hiding the keyboard brings the top back to 0, and the shipped profile is restored at the end.
TEST_F(AddCardTest, KeyboardShiftOnTheTwoSmallProfiles) {
  const ScreenProfile shipped = Settings::instance().screen();
  struct Case {
    const char* profile;
    bool shifts;
  } cases[] = {{"320x480@2", true}, {"320x568@2", true}, {"375x667@2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    Settings::instance().setScreen(ScreenProfile::parse(QString::fromLatin1(c.profile)));
    auto* vc = openForm();
    const double expected = screen::height() - 216 - 132 - vc->thView->frame().top();
    NotificationCenter::defaultCenter().post(kKeyboardWillShow, nullptr, {{"height", 216.7}});
    EXPECT_EQ(vc->view()->frame().top(), c.shifts ? expected : 0.0);
    NotificationCenter::defaultCenter().post(kKeyboardWillHide);
    EXPECT_EQ(vc->view()->frame().top(), 0.0);
  }
  Settings::instance().setScreen(shipped);
}
