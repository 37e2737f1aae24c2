// Tour scenes: the personal details, the contact-phone and address lists and
// the two add screens.
#include "account/profile/QZAddressViewController.h"
#include "account/profile/QZPersonaldetailsViewController.h"
#include "account/profile/QZPhonenumberViewController.h"
#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"
#include "components/PickerSheet.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/tour/Tour.h"

using namespace lumo;

namespace {

// Sets only the shared config flags, not the stored keys that loginZhang also writes.
void logIn(tour::Stage& st) {
  GloablConfig::shared()->isLogin = true;
  GloablConfig::shared()->userId = st.server().userIdOf(QString(sandbox::kZhangMobile));
}

// Approved with the dic given, whose user_type the shot names student, then a second screen with
// neither isApprove nor setDic for the "not-approved" shot.
const tour::Scene details(QStringLiteral("QZPersonaldetailsViewController"), {QStringLiteral("320x568@2")},
                          [](tour::Stage& st) {
                            auto* vc = new QZPersonaldetailsViewController;
                            vc->isApprove = true;
                            vc->setDic(
                                QByteArray(R"({"realname":"张伟","idcard_no":"110105198806054219",)"
                                           R"("mobile":"13800138000","family_address":"北京市朝阳区建国路88号",)"
                                           R"("school_name":"北京工商大学","school_address":"北京市海淀区阜成路11号",)"
                                           R"("user_type":"1002"})"));
                            st.showInStack(vc);
                            st.shot(QStringLiteral("student"));
                            auto* notice = new QZPersonaldetailsViewController;
                            st.showInStack(notice);
                            st.shot(QStringLiteral("not-approved"));
                          });

// The shot waits for FindContactList, so the list shows the server's answer.
const tour::Scene phones(QStringLiteral("QZTjphoneViewController"), {QStringLiteral("320x568@2")}, [](tour::Stage& st) {
  logIn(st);
  st.showInStack(new QZTjphoneViewController);
  st.waitForRequests(QStringLiteral("FindContactList"));
  st.shot(QStringLiteral("list"));
});

// As in phones, the shot waits for FindCustomerAddressList.
const tour::Scene addresses(QStringLiteral("QZTjadressViewController"), {QStringLiteral("320x568@2")},
                            [](tour::Stage& st) {
                              logIn(st);
                              st.showInStack(new QZTjadressViewController);
                              st.waitForRequests(QStringLiteral("FindCustomerAddressList"));
                              st.shot(QStringLiteral("list"));
                            });

// Set before the screen appears, so its first list request gets two long addresses and a short one
// on the smallest profile; two of the three entries have default 1.
const tour::Scene longAddresses(
    QStringLiteral("QZTjadressViewController"), {QStringLiteral("320x480@2")}, [](tour::Stage& st) {
      logIn(st);
      st.server().answerJson(
          QStringLiteral("FindCustomerAddressList"),
          R"({"result":0,"items":[)"
          R"({"address":"内蒙古自治区呼和浩特市赛罕区大学东街内蒙古大学南校区学生公寓12号楼","default":0},)"
          R"({"address":"新疆维吾尔自治区乌鲁木齐市天山区解放南路339号东方大厦1806室","default":1},)"
          R"({"address":"北京市朝阳区建国路88号","default":1}]})");
      st.showInStack(new QZTjadressViewController);
      st.waitForRequests(QStringLiteral("FindCustomerAddressList"));
      st.settle();
      st.shot(QStringLiteral("long-addresses"));
    });

// A mobile is typed, a code requested, and the clock moved 5000 ms after the Verify request before
// the "counting" shot.
const tour::Scene addPhone(QStringLiteral("QZPhonenumberViewController"), {QStringLiteral("320x568@2")},
                           [](tour::Stage& st) {
                             logIn(st);
                             auto* vc = new QZPhonenumberViewController;
                             st.showInStack(vc);
                             st.type(vc->nPfeild, QStringLiteral("13912340000"));
                             st.tap(vc->verifyBtn);
                             st.waitForRequests(QStringLiteral("Verify"));
                             st.advance(5000);
                             st.shot(QStringLiteral("counting"));
                           });

// selctbtn brings up the picker, whose wheels are settled with (18, 0) and (2, 1) and confirmed
// with CityView's sure button before the detail address is entered.
const tour::Scene addAddress(QStringLiteral("QZAddressViewController"), {QStringLiteral("320x568@2")},
                             [](tour::Stage& st) {
                               logIn(st);
                               auto* vc = new QZAddressViewController;
                               st.showInStack(vc);
                               st.shot(QStringLiteral("empty"));
                               vc->selctbtn();
                               vc->Picker->customerSettle(18, 0);
                               vc->Picker->customerSettle(2, 1);
                               st.shot(QStringLiteral("region-picker"));
                               st.tap(vc->CityView->sureButton);
                               vc->textView->setText(QStringLiteral("深南大道1号"));
                               // Called by hand after setText, before the "filled" shot.
                               vc->textViewDidChange();
                               st.shot(QStringLiteral("filled"));
                             });

}  // namespace
