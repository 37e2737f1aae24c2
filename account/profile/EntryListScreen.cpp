/*
 * Shows a configurable list of entries: one default entry in a boxed row, then any others in a
 * table, plus an add button. The list is fetched from `Config::interfaceName` each time the screen
 * appears. On completion each item is placed by its integer `default` flag, showing the entry's
 * `entryKey` text. The add button pushes the controller that `addScreen` makes, and it hides once
 * five other entries exist.
 */
#include "account/profile/EntryListScreen.h"

#include "components/FormRows.h"
#include "components/SubmitButton.h"
#include "core/SSWaitView.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
// At five or more other entries the add button hides; four keep it shown.
constexpr int kMostOthers = 5;
QColor background() { return rgb(237, 236, 233); }
}  // namespace

EntryListScreen::EntryListScreen(Config config, QObject* parent)
    : BaseViewController(parent), m_config(std::move(config)) {}

void EntryListScreen::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(background());
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(m_config.title, QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  const double h = screen::height();
  auto* caption = new Label(QRectF(15, 64, w - 30, 30), view());
  caption->setText(m_config.defaultCaption);
  caption->setFont(fonts::system(13));
  caption->setTextColor(rgb(136, 136, 136));
  auto* box = formrows::box(94, 1, view());
  defaultLabel = new Label(QRectF(15, 0, w - 30, kRow), box);
  defaultLabel->setFont(fonts::named(QStringLiteral("Helvetica"), 15));
  // This caption sits under the box and stays hidden until other entries arrive; the table starts
  // below it even while it is hidden.
  qlabel = new Label(QRectF(15, box->frame().bottom(), w - 30, 30), view());
  qlabel->setText(m_config.othersCaption);
  qlabel->setFont(fonts::system(13));
  qlabel->setTextColor(rgb(136, 136, 136));
  qlabel->hide();

  const double tableTop = qlabel->frame().bottom();
  // The table fills from the caption's bottom down to h - 64.
  auto* table = new TableView(QRectF(0, tableTop, w, h - 64 - tableTop), view());
  table->setBackgroundColor(background());
  table->setTableFooterView(new View);
  table->setRowHeight(kRow);
  // The row count is `arr.size()`, and each row shows the element's `entryKey` value.
  table->setNumberOfRows([this](int) { return int(arr.size()); });
  table->setCellForRow([this](TableView* t, IndexPath ip) {
    TableViewCell* cell = t->dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell) cell = new TableViewCell(QStringLiteral("Cell"));
    cell->setBackgroundColor(Qt::white);
    cell->textLabel()->setFont(fonts::named(QStringLiteral("Helvetica"), 15));
    cell->textLabel()->setText(arr[size_t(ip.row)][m_config.entryKey].toText());
    return cell;
  });
  tableView = table;

  auto* add = SubmitButton::make(QRectF(15, h - 54, w - 30, 44), view(), m_config.addTitle, 16);
  add->setOnTap([this](Button* b) { btn_(b); });
  btn = add;
}

void EntryListScreen::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The list is fetched on every appearance, so returning from the add screen refreshes it.
  requestList();
}

void EntryListScreen::btn_(Button*) {
  // With no `addScreen` the tap does nothing, and without a navigation controller the new
  // controller is released with `deleteLater`.
  if (!m_config.addScreen) return;
  BaseViewController* next = m_config.addScreen();
  if (auto* nav = navigationController())
    nav->pushViewController(next, true);
  else
    next->deleteLater();
}

void EntryListScreen::requestList() {
  SSWaitView::addWaitViewTo(view());
  // Any earlier error panel is removed before the new request goes out.
  removeErrView(view());
  auto* r = makeRequest(
      MyRequest::interfaceUrl(m_config.interfaceName), [this](MyRequest* q) { requestList_Completed(q); },
      [this](MyRequest* q) { requestList_Error(q); });
  r->startAsynchronous();
}

void EntryListScreen::requestList_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  // Only the others are cleared here; the default row keeps its previous text when no item has
  // `default` 0.
  arr.clear();
  for (const JsonValue& item : env->body["items"].elements()) {
    // Only what reads as an integer places an element: 0 the default entry,
    // another the others; missing, null, an object or an array nowhere.
    const std::optional<qint64> flag = item["default"].isPresent() ? item["default"].readableInteger() : std::nullopt;
    if (!flag) continue;
    if (*flag == 0) {
      if (defaultLabel) defaultLabel->setText(item[m_config.entryKey].toText());
    } else {
      arr.push_back(item);
    }
  }
  if (qlabel) qlabel->setVisible(!arr.empty());
  // Once hidden, the add button stays hidden on this screen.
  if (btn && arr.size() >= size_t(kMostOthers)) btn->hide();
  // The table is reloaded after `arr` is rebuilt, so the row count and the cells agree.
  if (tableView) tableView->reloadData();
}

void EntryListScreen::requestList_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  // The retry panel re-runs the whole fetch.
  showRequestErrIn_retry(view(), [this] { requestList(); });
}
