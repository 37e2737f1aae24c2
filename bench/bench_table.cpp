// Scrolling "my applications" with 1000 applications, frame by frame, against
// a plain QListWidget with the same rows and heights.
//
//   bench_table [rounds]       (default 7; on the platform QT_QPA_PLATFORM
//                               names, offscreen when unset; with
//                               LUMO_BENCH_SHOT=<folder> the screen as the
//                               display shows it before scrolling, in
//                               my-applications.png there)
//
// The program's side is the shipped screen on its customer's path: the
// program launched with a kept login (bench/BenchApp.h) against the sandbox
// (in this process, on a loopback port), a tap on the tab "我的账户", a tap on
// its row "我的申请", the screen pushed and its list loaded by its own request.
// The sandbox's answer to that request is 1000 applications made from the
// customer's own applications in the sandbox (asked for page by page first,
// then repeated under new order numbers). The floor is a window of the same
// size with a QListWidget where the screen's table lies, one item per row with
// the same texts on lines of their own and the same heights (70, 90 and the
// 49-point end-of-list row), scrolled by pixel.
//
// A frame is one step of 20 points (the table's content offset, the list's
// scroll bar), then the window's pending update painted and flushed to the
// display, then a round trip to the display server (X: the server has put the
// frame on its screen; offscreen: the backing store is flushed already), the
// same calls for both. Each round scrolls both from the top to the end, in
// turns (the order alternating). Reported: median and 95th percentile of the
// frame time for each, paint events per frame, frames that painted nothing,
// and the median of the per-round ratios of the median frames with its
// quartiles (a RESULT line, bench/BenchStats.h).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BenchApp.h"
#include "BenchStats.h"
#include "core/MyRequest.h"
#include "loans/applications/ApplicationStatus.h"
#include "loans/applications/QZMyapplyViewController.h"
#include "platform/foundation/Settings.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxServer.h"

using namespace lumo;

namespace {

constexpr int kRows = 1000;
constexpr double kStep = 20;

// Counts paint events in one window.
class PaintCounter : public QObject {
 public:
  QWidget* window = nullptr;
  int count = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && window) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && (w == window || window->isAncestorOf(w))) ++count;
    }
    return false;
  }
};

// The window's pending update, painted, handed to the display, and on it.
void frame() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  bench::displayRoundTrip();
}

struct Pass {
  std::vector<double> frameUs;
  int paints = 0;
  int blankFrames = 0;  // steps after which nothing was painted
};

Pass scroll(double end, const std::function<void(double)>& setOffset, PaintCounter* counter) {
  Pass pass;
  setOffset(0);
  frame();
  QElapsedTimer t;
  for (double y = kStep; y <= end; y += kStep) {
    const int before = counter->count;
    t.start();
    setOffset(y);
    frame();
    pass.frameUs.push_back(double(t.nsecsElapsed()) / 1000.0);
    pass.paints += counter->count - before;
    pass.blankFrames += counter->count == before;
  }
  return pass;
}

// The customer's applications as the sandbox lists them, every page.
QJsonArray customerApplications() {
  QJsonArray all;
  for (int page = 1, pages = 1; page <= pages; ++page) {
    MyRequest r(MyRequest::interfaceUrl(QStringLiteral("MeApply")));
    r.addPostValue_forKey(QStringLiteral("A0"), QStringLiteral("status"));
    r.addPostValue_forKey(QString::number(page), QStringLiteral("page"));
    bool done = false;
    r.setDidFinishSelector([&](MyRequest*) { done = true; });
    r.setDidFailSelector([&](MyRequest*) { done = true; });
    r.startAsynchronous();
    bench::spinUntil([&] { return done; });
    const QJsonObject answer = QJsonDocument::fromJson(r.responseData()).object();
    pages = answer.value(QStringLiteral("totalPages")).toInt();
    for (const auto& item : answer.value(QStringLiteral("items")).toArray()) all.append(item);
  }
  return all;
}

// kRows applications made from those, each with an order number of its own.
QJsonArray thousandApplications(const QJsonArray& own) {
  QJsonArray rows;
  for (int i = 0; i < kRows && !own.isEmpty(); ++i) {
    QJsonObject r = own.at(i % own.size()).toObject();
    r.insert(QStringLiteral("order_id"),
             QStringLiteral("%1-%2").arg(r.value(QStringLiteral("order_id")).toString()).arg(i));
    rows.append(r);
  }
  return rows;
}

// The texts a row of the screen shows, on lines of their own, and its height.
QListWidgetItem* floorItem(const QJsonObject& r, QListWidget* list) {
  auto text = [&r](const char* key) { return r.value(QLatin1String(key)).toString(); };
  const applications::StatusInfo info = applications::statusInfo(text("status"));
  QStringList lines;
  if (info.staged)
    lines << QStringLiteral("%1-分%2期    %3").arg(text("buz_name"), text("tenor"), info.text)
          << QStringLiteral("办理日期:") + text("deal_time")
          << QStringLiteral("￥%1    每月%2日    ￥%3").arg(text("amount"), text("repay_day"), text("month_pay"));
  else
    lines << text("buz_name") + QStringLiteral("    ") + info.text
          << text("area_name") + QStringLiteral("    ") + text("order_time");
  auto* item = new QListWidgetItem(lines.join('\n'), list);
  item->setSizeHint(QSize(list->width(), info.staged ? 90 : 70));
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 7;

  sandbox::SandboxServer server;
  if (server.listen(0) == 0) {
    std::printf("the sandbox did not start\n");
    return 1;
  }
  bench::pointSettingsAt(server.baseUrl());

  const QString mobile = QString::fromLatin1(sandbox::kZhangMobile);
  auto delegate = bench::launchLoggedIn(mobile, server.userIdOf(mobile));
  Window& window = Window::instance();
  bench::spinFor(500);
  const QJsonArray rows = thousandApplications(customerApplications());
  if (rows.size() != kRows) {
    std::printf("the sandbox listed no application\n");
    return 1;
  }
  server.answerJson(QStringLiteral("MeApply"),
                    QJsonDocument(QJsonObject{{QStringLiteral("result"), 0},
                                              {QStringLiteral("message"), QStringLiteral("成功")},
                                              {QStringLiteral("totalPages"), 1},
                                              {QStringLiteral("lastPage"), 1},
                                              {QStringLiteral("items"), rows}})
                        .toJson(QJsonDocument::Compact));

  // The customer's way to the screen.
  bench::tapTab(2);
  bench::spinFor(500);
  Label* entry = bench::labelWithText(&window, QStringLiteral("我的申请"));
  if (!entry) {
    std::printf("the row \"我的申请\" is not on display\n");
    return 1;
  }
  bench::tap(entry);
  QZMyapplyViewController* screen = nullptr;
  bench::spinUntil([&] {
    screen = qobject_cast<QZMyapplyViewController*>(window.visibleViewController());
    return screen && screen->tableView && screen->fakeData.size() == kRows && bench::requestsEnded(screen);
  });
  if (!screen || screen->fakeData.size() != kRows) {
    std::printf("my applications did not list the %d applications\n", kRows);
    return 1;
  }
  bench::spinFor(800);  // the push and the waiting overlay's fade are over
  TableView* table = screen->tableView;
  // A look at what is measured: the window as the display shows it.
  if (const QString shots = qEnvironmentVariable("LUMO_BENCH_SHOT"); !shots.isEmpty())
    window.screen()->grabWindow(window.winId()).save(QDir(shots).filePath(QStringLiteral("my-applications.png")));

  // The floor, beside the program's window.
  QWidget floorWindow;
  floorWindow.setFixedSize(window.size());
  floorWindow.move(window.geometry().right() + 20, window.geometry().top());
  auto* list = new QListWidget(&floorWindow);
  list->setGeometry(QRect(table->mapTo(&window, QPoint(0, 0)), table->size()));
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setUniformItemSizes(false);
  for (const auto& r : rows) floorItem(r.toObject(), list);
  auto* endRow = new QListWidgetItem(QStringLiteral("没有更多了"), list);
  endRow->setTextAlignment(Qt::AlignCenter);
  endRow->setSizeHint(QSize(list->width(), int(QZMyapplyViewController::kFinishedRowHeight)));
  floorWindow.show();
  bench::spinFor(300);

  PaintCounter tableCounter, listCounter;
  tableCounter.window = &window;
  listCounter.window = &floorWindow;
  app.installEventFilter(&tableCounter);
  app.installEventFilter(&listCounter);
  const double tableEnd = table->maxOffsetY();
  const double listEnd = list->verticalScrollBar()->maximum();
  auto tableOffset = [table](double y) { table->setContentOffset(QPointF(0, y)); };
  auto listOffset = [list](double y) { list->verticalScrollBar()->setValue(int(y)); };

  std::vector<double> ratios, tableFrames, listFrames;
  int tablePaints = 0, listPaints = 0, tableBlank = 0, listBlank = 0;
  size_t tableSteps = 0, listSteps = 0;
  scroll(tableEnd, tableOffset, &tableCounter);  // warm: every text shaped once
  scroll(listEnd, listOffset, &listCounter);
  for (int r = 0; r < rounds; ++r) {
    Pass a, b;
    if (r % 2 == 0) {
      a = scroll(tableEnd, tableOffset, &tableCounter);
      b = scroll(listEnd, listOffset, &listCounter);
    } else {
      b = scroll(listEnd, listOffset, &listCounter);
      a = scroll(tableEnd, tableOffset, &tableCounter);
    }
    ratios.push_back(bench::median(a.frameUs) / bench::median(b.frameUs));
    tableFrames.insert(tableFrames.end(), a.frameUs.begin(), a.frameUs.end());
    listFrames.insert(listFrames.end(), b.frameUs.begin(), b.frameUs.end());
    tablePaints += a.paints;
    listPaints += b.paints;
    tableBlank += a.blankFrames;
    listBlank += b.blankFrames;
    tableSteps += a.frameUs.size();
    listSteps += b.frameUs.size();
  }
  app.removeEventFilter(&tableCounter);
  app.removeEventFilter(&listCounter);

  const QString platform = QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("Xvfb")
                                                                                   : QGuiApplication::platformName();
  std::printf("scrolling %d applications (%.0f and %.0f points) in %g-point steps, %d rounds, platform %s:\n", kRows,
              tableEnd, listEnd, kStep, rounds, qPrintable(platform));
  std::printf(
      "  my applications (the shipped screen)  frame median %7.1f us  p95 %7.1f us  %5.1f paint events a frame, "
      "%d frames without paint\n",
      bench::median(tableFrames), bench::quantile(tableFrames, 0.95), double(tablePaints) / double(tableSteps),
      tableBlank);
  std::printf(
      "  plain QListWidget                     frame median %7.1f us  p95 %7.1f us  %5.1f paint events a frame, "
      "%d frames without paint\n",
      bench::median(listFrames), bench::quantile(listFrames, 0.95), double(listPaints) / double(listSteps), listBlank);
  bench::result(qPrintable(QStringLiteral("scrolling my applications (%1 rows), %2: frame time over QListWidget")
                               .arg(kRows)
                               .arg(platform)),
                ratios, "x", "<= 1.20");
  // The program's objects go before the application object.
  Window::reset();
  delegate.reset();
  GloablConfig::resetShared();
  return 0;
}
