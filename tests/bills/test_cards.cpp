// My bank cards and the no-card page.
#include "bills/cards/QZMybankcardViewController.h"
#include "bills/cards/QZNoCarViewController.h"
#include "bills/cards/QZZjbankCardViewController.h"
#include "core/QZWebViewController.h"
#include "core/ScreenFactory.h"
#include "sandbox/SandboxCustomers.h"
#include "tests/common/ScreenTest.h"

using namespace lumo;

namespace {
// The seeded customer 张伟: contract 2025030100123 debited from card 3001, his
// three other contracts from card 3002, and card 3003 that no contract uses.
const QString kUser = QString::number(sandbox::kZhangId);
}  // namespace

class CardsTest : public ScreenTest {
 protected:
  // Logs in as the seeded customer, so the sandbox answers with that customer's cards and
  // contracts.
  void SetUp() override {
    ScreenTest::SetUp();
    config().isLogin = true;
    config().userId = kUser;
  }
  // The root screen below gives the card screen a place to return to; the method returns once the
  // card list has been requested and the screen has settled.
  QZMybankcardViewController* open() {
    nav = showInStack(new NamedScreen("Root", "我的账户"));
    auto* vc = qobject_cast<QZMybankcardViewController*>(screens::create("QZMybankcardViewController"));
    nav->pushViewController(vc, true);
    EXPECT_TRUE(waitForRequests("MeBankCardInfo"));
    settle();
    return vc;
  }
  // Opens the change panel of a contract row and lets it slide up.
  void openPanel(QZMybankcardViewController* vc, int row) {
    TableViewCell* cell = vc->tableView->cellForRow({0, row});
    ASSERT_TRUE(cell);
    // Opening the panel asks for the card list again, so the wait targets that extra request.
    const int before = server().countFor("MeBankCardInfo");
    tap(cell->button(1006));
    ASSERT_TRUE(waitForRequests("MeBankCardInfo", before + 1));
    settle();
    advance(300);
  }
  // Reads the checkmarks of visible choice rows only and maps each to its card id in BankArr.
  static QStringList checked(QZMybankcardViewController* vc) {
    QStringList ids;
    for (TableViewCell* c : vc->XtableView->visibleCells())
      if (c->accessory() == TableViewCell::Accessory::Checkmark) ids << vc->BankArr[c->indexPath().row]["id"].toText();
    return ids;
  }
  // Gives -1 when no card in BankArr has that id.
  int rowOfCard(QZMybankcardViewController* vc, const QString& id) {
    for (int i = 0; i < vc->BankArr.size(); ++i)
      if (vc->BankArr[i]["id"].toText() == id) return i;
    return -1;
  }
  NavigationController* nav = nullptr;
};

// Per the cases, records carrying a contract_code with a card_default of "0" or 0 fill the
// contract section, 100 high with a change button. Other cards fill a 60-high section. With no
// plain card left, that section keeps zero rows and a hidden title.
TEST_F(CardsTest, SectionsFollowTheContractRecords) {
  const QString contract =
      R"({"id":"1","bank_name":"招商银行","card_no_4":"2468","card_default":"0","buz_name":"Vurav分期","contract_code":"ZAQ1","contract_id":"C1","deal_time":"2026-03-01"})";
  const QString plain = R"({"id":"2","bank_name":"中国银行","card_no_4":"4321","card_default":"1"})";
  const QString noDefault = R"({"id":"3","bank_name":"中国建设银行","card_no_4":"1357"})";
  const QString numericZero =
      R"({"id":"4","bank_name":"交通银行","card_no_4":"1111","card_default":0,"contract_code":"ZAQ4"})";
  struct Case {
    const char* name;
    QString items;
    QList<int> rows;     // rows per section
    QStringList titles;  // header texts; "-" when hidden
    double firstRowHeight;
  };
  const QList<Case> cases = {
      {"contracts and cards", contract + "," + plain, {1, 1}, {"合同默认扣款银行卡", "其他银行卡"}, 100},
      {"no contract", plain + "," + noDefault, {2}, {"其他银行卡"}, 60},
      {"contracts only", contract + "," + numericZero, {2, 0}, {"合同默认扣款银行卡", "-"}, 100},
      {"missing default is a plain card", noDefault, {1}, {"其他银行卡"}, 60},
      {"no card at all", "", {0}, {"其他银行卡"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().answerJson("MeBankCardInfo", QString(R"({"result":0,"message":"","items":[%1]})").arg(c.items).toUtf8());
    auto* vc = open();
    ASSERT_EQ(vc->tableView->numberOfSections(), c.rows.size());
    for (int s = 0; s < c.rows.size(); ++s) {
      EXPECT_EQ(vc->tableView->numberOfRows(s), c.rows[s]);
      auto* header = qobject_cast<View*>(vc->tableView->headerView(s));
      // A header may not exist until its section is scrolled into view.
      if (!header) {
        vc->tableView->scrollToRow({s, 0}, TableView::ScrollPosition::Top);
        header = qobject_cast<View*>(vc->tableView->headerView(s));
      }
      ASSERT_TRUE(header);
      EXPECT_EQ(header->height(), 30);
      Label* title = header->findChild<Label*>();
      EXPECT_EQ(title->isHidden() ? QString("-") : title->text(), c.titles[s]);
    }
    if (c.firstRowHeight > 0) {
      EXPECT_EQ(vc->tableView->rectForRow({0, 0}).height(), c.firstRowHeight);
      TableViewCell* cell = vc->tableView->cellForRow({0, 0});
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->button(1006) != nullptr, c.firstRowHeight == 100);
    }
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    // Clearing the override keeps one case's answer out of the next case.
    server().clearOverrides();
  }
}

TEST_F(CardsTest, RowsShowTheRecordsTexts) {
  auto* vc = open();
  // The sandbox gives four contract records and one plain card; Tarr holds five entries, as many
  // as both lists together.
  ASSERT_EQ(vc->BdataArr.size(), 4);
  ASSERT_EQ(vc->dataArr.size(), 1);
  EXPECT_EQ(vc->Tarr.size(), 5);
  EXPECT_EQ(vc->titleLabel->text(), "我的银行卡");
  TableViewCell* contract = vc->tableView->cellForRow({0, 0});
  EXPECT_EQ(contract->label(1000)->text(), "Vurav");
  EXPECT_EQ(contract->label(1001)->text(), "合同编号:HT20250301001");
  EXPECT_EQ(contract->label(1002)->text(), "2025-03-01");
  EXPECT_EQ(contract->label(1004)->text(), "中国工商银行");
  EXPECT_EQ(contract->label(1005)->text(), "尾号6789  储蓄卡");
  vc->tableView->scrollToRow({1, 0}, TableView::ScrollPosition::Middle);
  TableViewCell* card = vc->tableView->cellForRow({1, 0});
  ASSERT_TRUE(card);
  EXPECT_EQ(card->label(1001)->text(), "中国建设银行");
  EXPECT_EQ(card->label(1002)->text(), "尾号0138  储蓄卡");
  // The bank's icon arrives through the image loader.
  EXPECT_TRUE(waitUntil([&] { return !card->imageView(1000)->image().isNull(); }));
}

// The panel's request carries repeat=N. ARR holds the contract's current card and its contract id,
// and ARR1 the card tapped in the panel.
TEST_F(CardsTest, ChangingTheDefaultCardSendsTheChoiceAndReloads) {
  auto* vc = open();
  EXPECT_FALSE(vc->isPanelOpen());
  openPanel(vc, 0);
  EXPECT_EQ(lastField("MeBankCardInfo", "repeat"), "N");
  EXPECT_TRUE(vc->isPanelOpen());
  EXPECT_EQ(vc->Fview->frame(), QRectF(0, 0, screen::width(), screen::height()));
  EXPECT_EQ(vc->HTlabel->text(), "更换合同编号:HT20250301001默认银行卡");
  EXPECT_EQ(vc->ARR, QStringList({"3001", "2025030100123"}));
  EXPECT_EQ(checked(vc), QStringList{"3001"});

  vc->XtableView->tapRow({0, rowOfCard(vc, "3003")});
  EXPECT_EQ(checked(vc), QStringList{"3003"});
  EXPECT_EQ(vc->ARR1, QStringList{"3003"});
  const int lists = server().countFor("MeBankCardInfo");
  tap(vc->quedingButton);
  ASSERT_TRUE(waitForRequests("MeBankCardDefaultSet"));
  const auto sent = server().requestsFor("MeBankCardDefaultSet").last().fields;
  QStringList names;
  for (const auto& f : sent)
    if (f.first == "contract_id" || f.first == "bank_new" || f.first == "bank_old") names << f.first + "=" + f.second;
  EXPECT_EQ(names, QStringList({"contract_id=2025030100123", "bank_new=3003", "bank_old=3001"}));
  // The sandbox itself now records 3003 as the contract's card, not just the screen.
  EXPECT_EQ(server().defaultCardOf(kUser, "2025030100123"), "3003");
  ASSERT_TRUE(waitForRequests("MeBankCardInfo", lists + 1));  // the list again, no message
  settle();
  advance(300);
  EXPECT_FALSE(vc->isPanelOpen());
  EXPECT_EQ(AlertView::topAlert(), nullptr);
  EXPECT_TRUE(toasts().isEmpty());
  EXPECT_EQ(vc->dataArr.size(), 1);
  // Card 3001 served only this contract, so after the switch it has no contract and shows as the
  // single plain card.
  EXPECT_EQ(vc->dataArr.first()["id"].toText(), "3001");  // the freed card is a plain card now
}

// Cancel discards a tapped card, and confirming without a tap sends nothing even though a card is
// checked.
TEST_F(CardsTest, ConfirmWithoutATapSendsNothingAndTheCurrentCardMayBeChosen) {
  auto* vc = open();
  // Contract A: tap a card, cancel.
  openPanel(vc, 0);
  vc->XtableView->tapRow({0, rowOfCard(vc, "3003")});
  tap(vc->quxiaoButton);
  advance(300);
  EXPECT_FALSE(vc->isPanelOpen());
  // Contract B: confirm without a tap sends nothing; its own card was ticked.
  openPanel(vc, 1);
  EXPECT_EQ(checked(vc), QStringList{"3002"});
  tap(vc->quedingButton);
  settle();
  EXPECT_EQ(server().countFor("MeBankCardDefaultSet"), 0);
  advance(300);
  EXPECT_FALSE(vc->isPanelOpen());
  // Tapping the current card sends it as both the new and the old one.
  openPanel(vc, 1);
  vc->XtableView->tapRow({0, rowOfCard(vc, "3002")});
  tap(vc->quedingButton);
  ASSERT_TRUE(waitForRequests("MeBankCardDefaultSet"));
  EXPECT_EQ(lastField("MeBankCardDefaultSet", "bank_new"), "3002");
  EXPECT_EQ(lastField("MeBankCardDefaultSet", "bank_old"), "3002");
}

// Each failure must leave the panel closed and the list unchanged: Tarr still holds five entries.
TEST_F(CardsTest, FailuresKeepThePanelClosedAndTheListAsItWas) {
  auto* vc = open();
  // The choice list refused: the alert, the panel stays closed.
  server().failWith("MeBankCardInfo", 1, "查询失败", 1);
  openPanel(vc, 0);
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "查询失败");
  topAlert()->clickButton(0);
  EXPECT_FALSE(vc->isPanelOpen());
  EXPECT_EQ(vc->Tarr.size(), 5);
  // The choice list unreachable: the error panel, whose retry loads the card list.
  server().dropConnection("MeBankCardInfo", 1);
  openPanel(vc, 0);
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView && vc->requestErrorView->isVisible(); }));
  EXPECT_FALSE(vc->isPanelOpen());
  const int before = server().countFor("MeBankCardInfo");
  vc->requestRetry();
  advance(100);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo", before + 1));
  // Unlike the panel's request, the retry asks for the plain list, with no repeat field.
  EXPECT_FALSE(server().requestsFor("MeBankCardInfo").last().has("repeat"));
  // The change refused: the alert and no reload.
  settle();
  openPanel(vc, 0);
  vc->XtableView->tapRow({0, rowOfCard(vc, "3003")});
  server().failWith("MeBankCardDefaultSet", 1, "更换失败");
  const int lists = server().countFor("MeBankCardInfo");
  tap(vc->quedingButton);
  ASSERT_TRUE(waitUntil([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->message(), "更换失败");
  settle();
  // A refused change triggers no reload of the list.
  EXPECT_EQ(server().countFor("MeBankCardInfo"), lists);
}

// The add-card screen receives the last card-list answer as its dic, and returning from it loads
// the list again.
TEST_F(CardsTest, RightButtonAddsACardWithTheLastAnswerAndTheReturnReloads) {
  // Without a card-list answer the add-card screen gets no reply.
  server().dropConnection("MeBankCardInfo", 1);
  nav = showInStack(new NamedScreen("Root", "我的账户"));
  auto* vc = qobject_cast<QZMybankcardViewController*>(screens::create("QZMybankcardViewController"));
  nav->pushViewController(vc, false);
  ASSERT_TRUE(waitUntil([&] { return vc->requestErrorView && vc->requestErrorView->isVisible(); }));
  tap(vc->rightButton);
  ViewController* add = nav->topViewController();
  ASSERT_TRUE(screens::isOfClass(add, "QZZjbankCardViewController"));
  // No answer is a missing value.
  EXPECT_TRUE(qobject_cast<QZZjbankCardViewController*>(add)->dic.isMissing());
  nav->popViewControllerAnimated(false);
  ASSERT_TRUE(waitForRequests("MeBankCardInfo", 2));  // the return asks again
  ASSERT_TRUE(waitUntil([&] { return !vc->Tarr.isEmpty(); }));

  tap(vc->rightButton);
  add = nav->topViewController();
  ASSERT_TRUE(screens::isOfClass(add, "QZZjbankCardViewController"));
  const JsonValue dic = qobject_cast<QZZjbankCardViewController*>(add)->dic;
  EXPECT_EQ(dic["card_holder"].toText(), "张伟");
  EXPECT_EQ(dic["items"].size(), 5);
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(waitForRequests("MeBankCardInfo", 3));

  // The panel's agreement opens the web page with its resource key; the
  // panel stays open under it and the return reloads the list.
  settle();
  openPanel(vc, 0);
  tap(vc->xieyiButton);
  auto* web = dynamic_cast<QZWebViewController*>(nav->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->taitle, "银行卡变更协议");
  EXPECT_EQ(web->UUrl, "ZP_BANK_HTML_BGXY");
  const int lists = server().countFor("MeBankCardInfo");
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(waitForRequests("MeBankCardInfo", lists + 1));
  EXPECT_TRUE(vc->isPanelOpen());
}

// The notice covers the whole screen, and its button removes it, without any request being made.
TEST_F(CardsTest, NoCardNoticeComesAndGoesWholeWithoutAskingTheServer) {
  nav = showInStack(new NamedScreen("Root", "我的账户"));
  auto* vc = qobject_cast<QZNoCarViewController*>(screens::create("QZNoCarViewController"));
  nav->pushViewController(vc, false);
  EXPECT_EQ(vc->titleLabel->text(), "我的银行卡");
  tap(vc->goButton);
  ASSERT_TRUE(vc->myAlertView);
  QPointer<View> notice = vc->myAlertView;
  EXPECT_EQ(notice->frame(), QRectF(0, 0, screen::width(), screen::height()));
  EXPECT_TRUE(findLabel(notice, QZNoCarViewController::noticeText()));
  tap(findButton(notice, "知道了"));
  EXPECT_FALSE(vc->myAlertView);
  // The notice may be deleted, hidden or detached; any of these counts as gone.
  EXPECT_TRUE(!notice || !notice->isVisible() || notice->parentWidget() == nullptr);
  settle();
  EXPECT_TRUE(server().requests().isEmpty());
}
