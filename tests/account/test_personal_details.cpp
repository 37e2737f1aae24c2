// The personal details, the contact-phone and address lists and the two add
// screens, against the sandbox.
#include "account/profile/QZAddressViewController.h"
#include "account/profile/QZPersonaldetailsViewController.h"
#include "account/profile/QZPhonenumberViewController.h"
#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"
#include "components/PickerSheet.h"
#include "platform/views/PickerView.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
const QString kZhang = QString(sandbox::kZhangMobile);
}  // namespace

class DetailsTest : public ScreenTest {
 protected:
  // The base setup runs first, and server() is then used to look up the customer's id.
  // ListAnswersSplitTheDefaultFromTheOthers calls this again after stop() and start(), so each of
  // its cases starts logged in as the same customer.
  void SetUp() override {
    ScreenTest::SetUp();
    GloablConfig::shared()->isLogin = true;
    GloablConfig::shared()->userId = server().userIdOf(kZhang);
  }
  template <typename T>
  T* open(T* vc = nullptr) {
    if (!vc) vc = new T;
    showInStack(vc);
    return vc;
  }
  QStringList rows(EntryListScreen* vc) {
    QStringList l;
    // Each entry of arr becomes one row string, its mobile followed by its address. The phone and
    // address lists therefore compare with the same helper. The case tables expect a phone entry
    // to give just its number, e.g. "B", and an address entry just its address.
    for (const JsonValue& e : vc->arr) l << e["mobile"].toText() + e["address"].toText();
    return l;
  }
};

TEST_F(DetailsTest, PersonalDetailsShowTheAnswerOrTheNotice) {
  // The cases: user type 1002 shows the school row and 1001 hides it. The third case repeats 1002
  // without approval, which must still show the school row but also create the notice view.
  struct Case {
    bool approve;
    const char* userType;
    bool school;
  } cases[] = {{true, "1002", true}, {true, "1001", false}, {false, "1002", true}};
  for (const auto& c : cases) {
    auto* vc = new QZPersonaldetailsViewController;
    vc->isApprove = c.approve;
    // The case's user type is spliced into raw JSON. family_address is null and the school address
    // key is absent, so the last two expectations cover both a null field and a missing one.
    vc->setDic(QByteArray(R"({"result":0,"realname":"张伟","idcard_no":"110105198806054219",)"
                          R"("mobile":"13800138000","family_address":null,"school_name":"北京工商大学",)"
                          R"("user_type":")") +
               c.userType + "\"}");
    open(vc);
    // The notice view must exist exactly when the screen is not approved.
    EXPECT_EQ(vc->tishiView != nullptr, !c.approve);
    EXPECT_EQ(vc->schoolnameView->isHidden(), !c.school);
    EXPECT_EQ(vc->namelabel->text(), "张伟");
    EXPECT_EQ(vc->cardnumlabel->text(), "110105198806054219");
    EXPECT_EQ(vc->addresslabel->text(), "");  // null shows as empty
    EXPECT_EQ(vc->schooladress->text(), "");  // missing too
  }
  // Opened without the check: nothing to show, nothing breaks.
  auto* bare = open(new QZPersonaldetailsViewController);
  // A screen given neither isApprove nor setDic takes the unapproved path and leaves its labels
  // empty.
  EXPECT_TRUE(bare->tishiView);
  EXPECT_EQ(bare->namelabel->text(), "");
}

TEST_F(DetailsTest, PersonalDetailsOpenTheTwoLists) {
  auto* vc = new QZPersonaldetailsViewController;
  vc->isApprove = true;
  open(vc);
  // The buttons' handlers are called directly rather than tapped. Popping back to vc in between
  // makes the second push start from the details screen, not on top of the phone list.
  vc->phoneBtn();
  EXPECT_TRUE(visible<QZTjphoneViewController>());
  vc->navigationController()->popToViewController(vc, false);
  vc->addressBtn();
  EXPECT_TRUE(visible<QZTjadressViewController>());
}

TEST_F(DetailsTest, ListAnswersSplitTheDefaultFromTheOthers) {
  // The default entry is the one whose default reads as the integer 0, and a text "0" counts as
  // well. Any other integer, such as 1, 2 or the text "1", makes the entry one of the other rows.
  // A missing, null, object or array value leaves the entry out of both. In these cases five
  // others hide the add button and zero others hide the caption.
  struct Case {
    const char* items;
    const char* defaultText;
    QStringList others;
    bool caption;
    bool addButton;
  } cases[] = {
      {R"([{"mobile":"A","default":0},{"mobile":"B","default":1},{"mobile":"C","default":"1"}])",
       "A",
       {"B", "C"},
       true,
       true},
      {R"([{"mobile":"D","default":0},{"mobile":"1","default":1},{"mobile":"2","default":1},{"mobile":"3","default":1},)"
       R"({"mobile":"4","default":1},{"mobile":"5","default":1}])",
       "D",
       {"1", "2", "3", "4", "5"},
       true,
       false},
      {R"([{"mobile":"A","default":0}])", "A", {}, false, true},
      {R"([{"mobile":"A","default":0},{"mobile":"X"},{"mobile":"Y","default":null},{"mobile":"B","default":2}])",
       "A",
       {"B"},
       true,
       true},
      // An object or an array is no integer: neither the default nor another.
      {R"([{"mobile":"A","default":0},{"mobile":"O","default":{}},{"mobile":"R","default":[]},{"mobile":"B","default":1}])",
       "A",
       {"B"},
       true,
       true},
      // A text is read for its integer value, as a number is.
      {R"([{"mobile":"T","default":"0"},{"mobile":"B","default":"2"}])", "T", {"B"}, true, true},
  };
  for (const auto& c : cases) {
    // The canned answer wraps the case's items in a result-0 envelope. It is registered before the
    // screen opens, so the screen's first list request receives it.
    server().answerJson("FindContactList", QByteArray(R"({"result":0,"items":)") + c.items + "}");
    auto* vc = open<QZTjphoneViewController>();
    ASSERT_TRUE(waitForRequests("FindContactList"));
    EXPECT_EQ(vc->MRlabel()->text(), QString::fromLatin1(c.defaultText)) << c.items;
    EXPECT_EQ(rows(vc), c.others) << c.items;
    // The row count equals the others alone, so the default entry appears only in MRlabel, never
    // as a table row.
    EXPECT_EQ(vc->tableView->numberOfRows(0), c.others.size());
    EXPECT_EQ(vc->qlabel->isVisible(), c.caption) << c.items;
    EXPECT_EQ(vc->btn->isVisible(), c.addButton) << c.items;
    // Between cases the sandbox is stopped and started again and SetUp restores the login. If the
    // restart fails, the ASSERT ends the loop.
    stop();
    ASSERT_TRUE(start());
    SetUp();
  }
}

TEST_F(DetailsTest, ListFailures) {
  // The list request is refused with a message. The screen shows that message in an alert and arr
  // stays empty.
  server().failWith("FindCustomerAddressList", 1, "查询失败", 1);
  auto* vc = open<QZTjadressViewController>();
  ASSERT_TRUE(waitForRequests("FindCustomerAddressList"));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->message(), "查询失败");
  topAlert()->clickButton(0);
  EXPECT_TRUE(vc->arr.empty());
  // A transport failure shows the panel; its tap asks again.
  server().dropConnection("FindCustomerAddressList", 1);
  vc->requestList();
  ASSERT_TRUE(waitForRequests("FindCustomerAddressList", 2));
  ASSERT_TRUE(vc->requestErrorView);
  tap(vc->requestErrorView);
  advance(100);
  ASSERT_TRUE(waitForRequests("FindCustomerAddressList", 3));
  // After a successful retry the panel is gone. The sandbox's addresses fill the screen: the
  // default in Mrlabel and one other in arr.
  EXPECT_FALSE(vc->requestErrorView);
  EXPECT_EQ(vc->Mrlabel()->text(), "北京市朝阳区建国路88号SOHO现代城2号楼1201室");
  EXPECT_EQ(vc->arr.size(), 1u);
}

TEST_F(DetailsTest, AddPhoneChecksThenReturnsToTheReloadedList) {
  auto* list = open<QZTjphoneViewController>();
  ASSERT_TRUE(waitForRequests("FindContactList"));
  tap(list->btn);
  auto* vc = visible<QZPhonenumberViewController>();
  ASSERT_TRUE(vc);
  // An empty number is refused with a toast before any Verify request. Each toast check is
  // followed by advance(2100) before the next case.
  tap(vc->verifyBtn);
  EXPECT_TRUE(toasts().contains("请输入新电话号码"));
  advance(2100);
  // An empty number or an empty code gives the same incomplete-form toast. A complete form whose
  // number starts with 128 fails the number check.
  struct Case {
    const char* number;
    const char* code;
    const char* toast;
  } cases[] = {{"", "123456", "填写完整信息"},
               {"13912340000", "", "填写完整信息"},
               {"12812340000", "123456", "请输入正确的手机号"}};
  for (const auto& c : cases) {
    vc->nPfeild->setText(QString::fromLatin1(c.number));
    vc->verityFeild->setText(QString::fromLatin1(c.code));
    tap(vc->surebtn);
    EXPECT_TRUE(toasts().contains(QString::fromUtf8(c.toast))) << c.number;
    advance(2100);
  }
  // None of the three cases reached AddCustomerContact, so every check stopped on the client.
  EXPECT_EQ(server().countFor("AddCustomerContact"), 0);
  vc->nPfeild->setText("13912340000");
  tap(vc->verifyBtn);
  // Verify goes out with the add-mobile business type and the new number. The code entered
  // afterwards travels as randcode in the add request.
  ASSERT_TRUE(waitForRequests("Verify"));
  EXPECT_EQ(lastField("Verify", "bstype"), "SMS_AMOBILE");
  EXPECT_EQ(lastField("Verify", "mobile"), "13912340000");
  vc->verityFeild->setText("123456");
  tap(vc->surebtn);
  ASSERT_TRUE(waitForRequests("AddCustomerContact"));
  EXPECT_EQ(lastField("AddCustomerContact", "randcode"), "123456");
  // After the add, the phone screen pops back and the list asks again, which is the second
  // FindContactList.
  ASSERT_TRUE(waitForRequests("FindContactList", 2));
  EXPECT_EQ(visibleScreen(), list);
  // The sandbox lists numbers masked, as the server does.
  EXPECT_TRUE(waitUntil([&] { return rows(list).contains("139****0000"); }));
}

TEST_F(DetailsTest, AddressPickerChoosesWhatTheColumnsShow) {
  auto* vc = open<QZAddressViewController>();
  // The province array is filled as soon as the screen opens, with at least 31 entries.
  ASSERT_GE(vc->provinceArr.size(), 31u);
  // Scrolled, then cancelled: no region.
  vc->selctbtn();
  // customerSettle(row, component) stops one wheel on a row; here the province column stops on row
  // 3. Cancel discards it, so submitting still fails on the missing region.
  vc->Picker->customerSettle(3, 0);
  tap(vc->CityView->cancelButton);
  EXPECT_FALSE(vc->CityView->isOpen());
  vc->textView->setText("建国路88号");
  tap(vc->surebtn);
  EXPECT_TRUE(toasts().contains("请选择城市"));
  advance(2100);
  // Confirmed without moving further: the first city and district of the shown province.
  vc->selctbtn();
  // Confirming with province row 0 takes that province's first city and first district. They are
  // shown joined by hyphens, and the select hint is hidden.
  vc->Picker->customerSettle(0, 0);
  tap(vc->CityView->sureButton);
  EXPECT_EQ(vc->Dlabel->text(), "北京市-市辖区-东城区");
  EXPECT_TRUE(vc->selctLabel->isHidden());
  // Another province after a district further down: the codes follow the columns.
  vc->selctbtn();
  // The district column is moved to row 2 before the province changes. The new province must reset
  // city and district to row 0, so the confirmed codes come from the new province, not from a
  // leftover district row.
  vc->Picker->customerSettle(5, 2);
  vc->Picker->customerSettle(18, 0);  // 广东省
  EXPECT_EQ(vc->Picker->selectedRow(1), 0);
  EXPECT_EQ(vc->Picker->selectedRow(2), 0);
  vc->Picker->customerSettle(2, 1);  // 深圳市
  tap(vc->CityView->sureButton);
  EXPECT_EQ(vc->Dlabel->text(), "广东省-深圳市-罗湖区");
  // Moving the wheel after confirming changes nothing.
  vc->selctbtn();
  // A reopened picker that is moved and then cancelled leaves the confirmed label as it was.
  vc->Picker->customerSettle(0, 0);
  tap(vc->CityView->cancelButton);
  EXPECT_EQ(vc->Dlabel->text(), "广东省-深圳市-罗湖区");
  // With a region confirmed, an empty street is the only check left.
  vc->textView->setText("");
  tap(vc->surebtn);
  EXPECT_TRUE(toasts().contains("请填写详细地址"));
  advance(2100);
  vc->textView->setText("深南大道1号");
  tap(vc->surebtn);
  ASSERT_TRUE(waitForRequests("AddCustomerAddress"));
  // The request carries the codes of the confirmed province, city and district rows, and the
  // street text as typed.
  EXPECT_EQ(lastField("AddCustomerAddress", "province"), "440000");
  EXPECT_EQ(lastField("AddCustomerAddress", "city"), "440300");
  EXPECT_EQ(lastField("AddCustomerAddress", "district"), "440303");
  EXPECT_EQ(lastField("AddCustomerAddress", "street"), "深南大道1号");
}

TEST_F(DetailsTest, StreetPlaceholderFollowsTheText) {
  auto* vc = open<QZAddressViewController>();
  // tLalbel follows the text view. A typed character hides it, and replacing the only character
  // (range 0, 1) with nothing shows it again.
  EXPECT_FALSE(vc->tLalbel->isHidden());
  vc->textView->becomeFirstResponder();
  vc->textView->customerType("朝");
  EXPECT_TRUE(vc->tLalbel->isHidden());
  vc->textView->customerReplace(0, 1, QString());
  EXPECT_FALSE(vc->tLalbel->isHidden());
}

// A region anywhere in the picker's tree comes back in the list by its
// names, as the customer chose it.
TEST_F(DetailsTest, ANewAddressIsListedWithTheRegionChosen) {
  struct Case {
    const char *province, *city, *district, *written;
  } cases[] = {
      {"四川省", "成都市", "武侯区", "四川省成都市武侯区科华北路65号"},
      {"广东省", "深圳市", "罗湖区", "广东省深圳市罗湖区科华北路65号"},
      {"北京市", "市辖区", "西城区", "北京市西城区科华北路65号"},
  };
  // loads counts list requests: one when the list opens, then one more for each saved address.
  auto* list = open<QZTjadressViewController>();
  ASSERT_TRUE(waitForRequests("FindCustomerAddressList"));
  int loads = 1;
  // Rows are found by their name field, so the cases don't depend on row numbers. A missing name
  // gives -1, which the ASSERT_GE calls catch.
  auto indexOf = [](const JsonValue::Elements& items, const char* key, const char* name) {
    for (int i = 0; i < int(items.size()); ++i)
      if (items[i][key].toText() == QString::fromUtf8(name)) return i;
    return -1;
  };
  for (const Case& c : cases) {
    tap(list->btn);
    auto* vc = visible<QZAddressViewController>();
    ASSERT_TRUE(vc) << c.written;
    vc->selctbtn();
    const int p = indexOf(vc->provinceArr, "provinceName", c.province);
    ASSERT_GE(p, 0) << c.written;
    // The province settles before the city is looked up, and the city before the district. Each
    // lookup reads the array for the column just settled.
    vc->Picker->customerSettle(p, 0);
    const int city = indexOf(vc->cityArr, "cityName", c.city);
    ASSERT_GE(city, 0) << c.written;
    vc->Picker->customerSettle(city, 1);
    const int d = indexOf(vc->districtArr, "districtName", c.district);
    ASSERT_GE(d, 0) << c.written;
    vc->Picker->customerSettle(d, 2);
    tap(vc->CityView->sureButton);
    EXPECT_EQ(vc->Dlabel->text(), QString::fromUtf8(c.province) + "-" + c.city + "-" + c.district);
    vc->textView->setText("科华北路65号");
    tap(vc->surebtn);
    // Saving pops back to the list, which reloads. The listed text joins province, city, district
    // and street with no separators, and in the Beijing case the chosen city name does not appear
    // in it.
    ASSERT_TRUE(waitForRequests("FindCustomerAddressList", ++loads)) << c.written;
    EXPECT_TRUE(waitUntil([&] { return visibleScreen() == list; })) << c.written;
    EXPECT_TRUE(waitUntil([&] { return rows(list).contains(QString::fromUtf8(c.written)); }))
        << c.written << ": " << rows(list).join(" | ").toStdString();
    advance(1000);
  }
}
