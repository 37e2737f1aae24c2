/*
 * Builds the personal-details page from the `MeInfo` answer, which `setDic` parses before the page
 * loads. `viewDidLoad` lays out six fixed detail rows and a two-entry box below them, then fills
 * the rows from `dic`. When `isApprove` is false, a notice is raised over everything below the top
 * bar. The two entries push the contact-phone list and the home-address list.
 */
#include "account/profile/QZPersonaldetailsViewController.h"

#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"
#include "components/FormRows.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;

// One row of the details: its caption and the value label, in its own view.
View* detailRow(const QString& caption, double y, QWidget* parent, QPointer<Label>* value) {
  auto* row = new View(QRectF(0, y, screen::width(), kRow), parent);
  row->setBackgroundColor(Qt::white);
  formrows::caption(caption, 0, row, 80);
  *value = formrows::value(0, row);
  (*value)->setFrame(QRectF(100, 0, screen::width() - 115, kRow));
  formrows::divider(kRow - 1, row);
  return row;
}
}  // namespace

QZPersonaldetailsViewController::QZPersonaldetailsViewController(QObject* parent) : BaseViewController(parent) {}

void QZPersonaldetailsViewController::setDic(const QByteArray& json) {
  // Text that does not parse leaves `dic` as an empty value, so every label below shows empty.
  dic = lumo::JsonValue::parse(json).value_or(lumo::JsonValue());
}

void QZPersonaldetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(237, 236, 233));
  // 1.
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("个人信息"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  // Rows start 10 below the 64-high top bar. Each `y += kRow` moves to the next row, so the school
  // rows are the fifth and sixth, at 74 + 4·kRow and 74 + 5·kRow.
  double y = 64 + 10;
  detailRow(QStringLiteral("姓名"), y, view(), &namelabel);
  detailRow(QStringLiteral("身份证号"), y += kRow, view(), &cardnumlabel);
  detailRow(QStringLiteral("手机号"), y += kRow, view(), &phonelabel);
  detailRow(QStringLiteral("家庭住址"), y += kRow, view(), &addresslabel);
  schoolnameView = detailRow(QStringLiteral("学校名称"), y += kRow, view(), &schoollabel);
  schooladdresView = detailRow(QStringLiteral("学校地址"), y += kRow, view(), &schooladress);
  // The entries box sits 10 below the last school row. Hiding the school rows later leaves their
  // gap, because nothing here is laid out again.
  auto* entries = formrows::box(y + kRow + 10, 2, view());
  formrows::actionRow(QStringLiteral("联系电话"), 0, entries, [this] { phoneBtn(); });
  formrows::divider(kRow, entries);
  formrows::actionRow(QStringLiteral("家庭住址"), kRow, entries, [this] { addressBtn(); });

  // 2.
  if (!isApprove) {
    // The notice starts at 64 and runs to the screen's bottom. `raise` puts it above the rows and
    // the entries, so they can't be tapped while it shows.
    auto* notice = new View(QRectF(0, 64, screen::width(), screen::height() - 64), view());
    notice->setBackgroundColor(rgb(237, 236, 233));
    auto* icon = new ImageView(QRectF(screen::width() / 2 - 75, 60, 150, 150), notice);
    icon->setImageNamed(QStringLiteral("xx_zwnr"));
    auto* text = new Label(QRectF(20, 230, screen::width() - 40, 40), notice);
    text->setText(QStringLiteral("您的身份信息尚未认证，暂无个人信息"));
    text->setAlignment(Qt::AlignCenter);
    text->setNumberOfLines(2);
    text->setFont(fonts::system(14));
    text->setTextColor(rgb(170, 170, 170));
    notice->raise();
    tishiView = notice;
  }
  // 3.
  if (dic["user_type"].toText() != QLatin1String("1002")) {
    schoolnameView->hide();
    schooladdresView->hide();
  }
  // 4. A missing or null member shows as empty.
  namelabel->setText(dic["realname"].toText());
  cardnumlabel->setText(dic["idcard_no"].toText());
  phonelabel->setText(dic["mobile"].toText());
  addresslabel->setText(dic["family_address"].toText());
  schoollabel->setText(dic["school_name"].toText());
  schooladress->setText(dic["school_address"].toText());
}

void QZPersonaldetailsViewController::phoneBtn(Button*) {
  if (auto* nav = navigationController()) nav->pushViewController(new QZTjphoneViewController, true);
}

void QZPersonaldetailsViewController::addressBtn(Button*) {
  if (auto* nav = navigationController()) nav->pushViewController(new QZTjadressViewController, true);
}
