/*
 * Builds the form for a new home address: a region row that opens a three-column picker, a street
 * text area with a grey hint over it, and a save button. jiexi loads the region tree once and
 * seeds the city and district columns from the first province and its first city. The picker reads
 * its columns through column(), and columnSettled refills the columns to the right of a moved one.
 * quding copies the picked rows into the confirmed entries. srueBtn checks those entries and the
 * street before request_AddCustomerAddress sends their codes.
 */
#include "account/profile/QZAddressViewController.h"

#include <QFile>

#include "components/FormRows.h"
#include "components/PickerSheet.h"
#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "platform/foundation/Log.h"
#include "platform/views/PickerView.h"
#include "platform/views/TextView.h"

using namespace lumo;

namespace {

const JsonValue::Elements& citiesOf(const JsonValue& province) { return province["subCity"].elements(); }
const JsonValue::Elements& districtsOf(const JsonValue& city) { return city["subDistrict"].elements(); }
// Gives the children of the first element, or an empty list when there is none. The empty list is
// a function static so the returned reference stays valid after the call; an empty province list
// thus gives empty city and district columns.
const JsonValue::Elements& firstOrNone(const JsonValue::Elements& list,
                                       const JsonValue::Elements& (*children)(const JsonValue&)) {
  static const JsonValue::Elements none;
  return list.empty() ? none : children(list.front());
}
}  // namespace

QZAddressViewController::QZAddressViewController(QObject* parent) : BaseViewController(parent) {}

QZAddressViewController::~QZAddressViewController() = default;

void QZAddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(237, 236, 233));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("新增住址"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  addBgBtnTo(view());

  // The region row.
  auto* region = formrows::box(64 + 10, 1, view());
  formrows::caption(QStringLiteral("所在地区"), 0, region, 80);
  selctLabel = formrows::value(0, region, 30);
  selctLabel->setText(QStringLiteral("请选择省/市/区"));
  Dlabel = formrows::value(0, region, 30);
  Dlabel->setTextColor(rgb(51, 51, 51));
  // A tap anywhere on the region row opens the picker.
  formrows::actionRow(QString(), 0, region, [this] { selctbtn(); });

  // The street.
  Hview = new View(QRectF(0, region->frame().bottom() + 10, w, 100), view());
  Hview->setBackgroundColor(Qt::white);
  addBgBtnTo(Hview);
  textView = new TextView(QRectF(10, 5, w - 20, 90), Hview);
  textView->setFontPoints(15);
  textView->setOnChanged([this] { textViewDidChange(); });
  // The grey hint sits over the text view as a placeholder, and textViewDidChange shows or hides
  // it.
  tLalbel = new Label(QRectF(15, 12, w - 30, 20), Hview);
  tLalbel->setText(QStringLiteral("请填写街道、门牌号等详细地址"));
  tLalbel->setFont(fonts::system(15));
  tLalbel->setTextColor(rgb(187, 187, 187));
  // Taps pass through the hint to the text view under it.
  tLalbel->setUserInteractionEnabled(false);

  auto* sure = SubmitButton::make(QRectF(15, Hview->frame().bottom() + 30, w - 30, 44), view(), QStringLiteral("保存"));
  sure->setOnTap([this](Button* b) { srueBtn(b); });
  surebtn = sure;

  // The picker.
  CityView = new PickerSheet(view(), {.columns = 3});
  Picker = CityView->picker;
  // Row counts come straight from the three arrays, so a refill followed by a reload is all a
  // column needs.
  Picker->setNumberOfRows([this](int c) { return int(column(c).size()); });
  Picker->setTitleForRow([this](int row, int c) {
    // Indexed by column: 0 is a province, 1 a city, and 2 a district, each with its own name
    // member.
    static const char* const names[] = {"provinceName", "cityName", "districtName"};
    return column(c)[size_t(row)][names[c]].toText();
  });
  Picker->setOnDidSelect([this](int row, int c) { columnSettled(c, row); });
  CityView->onConfirm = [this] { quding(); };
  CityView->onCancel = [this] { quxiao(); };
  // -1 marks "nothing confirmed", which srueBtn refuses; only quding sets real indices.
  provinceNum = cityNum = districtNum = -1;
  // Runs after Picker is set, so its reloadAllColumns takes effect.
  jiexi();
}

const JsonValue::Elements& QZAddressViewController::column(int c) const {
  // Any column other than 0 or 1 maps to the districts.
  return c == 0 ? provinceArr : c == 1 ? cityArr : districtArr;
}

void QZAddressViewController::jiexi() {
  QFile file(QStringLiteral(":/data/pp.json"));
  // A missing resource and unparseable text both end as nullopt.
  const auto tree = file.open(QIODevice::ReadOnly) ? JsonValue::parse(file.readAll()) : std::nullopt;
  if (!tree) systemLog(QStringLiteral("地区数据读取失败"));
  // Without a tree all three columns stay empty, so every confirm is refused.
  provinceArr = tree ? (*tree)["dataList"].elements() : JsonValue::Elements{};
  cityArr = firstOrNone(provinceArr, citiesOf);
  districtArr = firstOrNone(cityArr, districtsOf);
  if (Picker) Picker->reloadAllColumns();
}

void QZAddressViewController::columnSettled(int c, int row) {
  // Example: moving column 0 to row 2 loads that province's cities, then the first city's
  // districts, and puts columns 1 and 2 back at row 0. An out-of-range row changes no list.
  if (c == 0 && row >= 0 && size_t(row) < provinceArr.size()) {
    cityArr = citiesOf(provinceArr[size_t(row)]);
    districtArr = firstOrNone(cityArr, districtsOf);
    Picker->reloadColumn(1);
    Picker->selectRow(0, 1);
    Picker->selectRow(0, 2);
  } else if (c == 1 && row >= 0 && size_t(row) < cityArr.size()) {
    districtArr = districtsOf(cityArr[size_t(row)]);
    Picker->reloadColumn(2);
    Picker->selectRow(0, 2);
  }
  // Runs for every move, column 2 included, where nothing else changes.
  Picker->reloadAllColumns();
}

void QZAddressViewController::selctbtn(Button*) {
  // Ends street editing before the sheet covers the form.
  bgBtnPressed();
  if (CityView) CityView->open();
}

void QZAddressViewController::quding(Button*) {
  const int r0 = Picker->selectedRow(0), r1 = Picker->selectedRow(1), r2 = Picker->selectedRow(2);
  // A negative row or one past the end of its column, as with an empty column, refuses the confirm
  // and leaves the sheet open.
  if (r0 < 0 || r1 < 0 || r2 < 0 || size_t(r0) >= provinceArr.size() || size_t(r1) >= cityArr.size() ||
      size_t(r2) >= districtArr.size())
    return toast(QStringLiteral("请选择城市"));
  provinceNum = r0;
  cityNum = r1;
  districtNum = r2;
  province = provinceArr[size_t(r0)];
  city = cityArr[size_t(r1)];
  district = districtArr[size_t(r2)];
  if (CityView) CityView->close();
  // Both value labels are made with the same arguments, so hiding the prompt leaves the joined
  // "province-city-district" text in its place.
  if (selctLabel) selctLabel->hide();
  if (Dlabel)
    Dlabel->setText(province["provinceName"].toText() + QLatin1Char('-') + city["cityName"].toText() +
                    QLatin1Char('-') + district["districtName"].toText());
}

void QZAddressViewController::quxiao(Button*) {
  if (CityView) CityView->close();
}

void QZAddressViewController::textViewDidChange() {
  if (tLalbel && textView) tLalbel->setHidden(!textView->text().isEmpty());
}

void QZAddressViewController::bgBtnPressed() {
  BaseViewController::bgBtnPressed();
  if (textView) textView->resignFirstResponder();
}

void QZAddressViewController::srueBtn(Button*) {
  bgBtnPressed();
  // The region is checked before the street, so only the first missing part is reported.
  if (provinceNum < 0 || cityNum < 0 || districtNum < 0) return toast(QStringLiteral("请选择城市"));
  if (!textView || textView->text().isEmpty()) return toast(QStringLiteral("请填写详细地址"));
  request_AddCustomerAddress();
}

void QZAddressViewController::request_AddCustomerAddress() {
  SSWaitView::addWaitViewTo(view());
  auto* r =
      newRequest(QStringLiteral("AddCustomerAddress"), &QZAddressViewController::request_AddCustomerAddress_Completed,
                 &QZAddressViewController::request_AddCustomerAddress_Error);
  // The codes of the confirmed entries are sent, not their names.
  r->addPostValue_forKey(province["provinceCode"], QStringLiteral("province"));
  r->addPostValue_forKey(city["cityCode"], QStringLiteral("city"));
  r->addPostValue_forKey(district["districtCode"], QStringLiteral("district"));
  r->addPostValue_forKey(textView ? textView->text() : QString(), QStringLiteral("street"));
  r->startAsynchronous();
}

void QZAddressViewController::request_AddCustomerAddress_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  // A failed answer leaves the form as it is.
  if (!env) return;
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// On a failed request only the wait view goes; the form keeps its input for another try.
void QZAddressViewController::request_AddCustomerAddress_Error(MyRequest*) { SSWaitView::removeWaitViewFrom(view()); }
