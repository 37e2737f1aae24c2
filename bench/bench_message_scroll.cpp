// Scrolling a long personal message, frame by frame, against a plain
// QScrollArea holding a QLabel with the same text.
//
//   bench_message_scroll [rounds]   (default 5; on the platform QT_QPA_PLATFORM
//                                    names, offscreen when unset; with
//                                    LUMO_BENCH_SHOT=<folder> the screen and
//                                    the floor, one picture each a size)
//
// The program's side is the shipped message detail: the program launched with
// a kept login (bench/BenchApp.h) against the sandbox (in this process, on a
// loopback port), the detail pushed on the home tab's stack as the message
// centre pushes it, its text loaded by its own request; the sandbox answers
// that request with a text of 1,000, 100,000 or 1,000,000 characters (the
// clauses of a loan contract, numbered, over and over). The floor is a window
// of the same size with a QScrollArea where the screen's page lies, holding a
// word-wrapped QLabel with the same text in the same font, with the margins
// of the screen's text block.
//
// A frame is one step of 20 points (the page's content offset, the scroll
// area's scroll bar), then the window's pending update painted and flushed to
// the display, then a round trip to the display server, the same calls for
// both (as bench_table). A pass is 30 steps down from the middle of the text
// (from the top for a text that does not reach that far, turning back up at
// the end); the floor's pass of the longest text is 6 steps, as each of its
// frames takes seconds (QLabel lays its whole text out on every paint). Each
// round opens each size in turn (the order rotating from round to round; the
// screen pushed anew, its floor's window shown) and runs one pass of each
// side (which goes first alternating). Reported per size: median and 95th
// percentile of the frame time for each side, and RESULT lines
// (bench/BenchStats.h): the median of the per-round ratios of the median
// frames over the floor, and of the screen's median frame over the same
// round's for the shortest message (a frame's cost should not grow with the
// text's length).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "BenchApp.h"
#include "BenchStats.h"
#include "loans/messages/QZMessegedetailViewController.h"
#include "platform/foundation/Settings.h"
#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxServer.h"

using namespace lumo;

namespace {

constexpr double kStep = 20;
constexpr int kSteps = 30;
// The navigation bar over the page.
constexpr int kBarHeight = 64;

// The window's pending update, painted, handed to the display, and on it.
void frame() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  bench::displayRoundTrip();
}

// A contract's clauses, numbered, to the length asked.
QString messageText(qsizetype length) {
  static const QStringList clauses = {
      QStringLiteral("借款人应按照合同约定的还款日及还款金额按时足额还款，还款日遇法定节假日不顺延。"),
      QStringLiteral("借款人可通过银行代扣、App在线还款等方式还款，代扣失败的，请于当日内通过其他方式完成还款。"),
      QStringLiteral("逾期未还的，本公司将按合同约定收取逾期费用，并可能将逾期信息报送至相关信用信息数据库。"),
      QStringLiteral("借款人的手机号码、联系地址、工作单位等信息发生变更的，应在变更后五个工作日内通知本公司。"),
  };
  QString text;
  text.reserve(length + 64);
  for (int i = 0; text.size() < length; ++i)
    text += QStringLiteral("第%1条 ").arg(i + 1) + clauses.at(i % clauses.size());
  text.truncate(length);
  return text;
}

// The offsets of one pass: steps down from the middle (or the top), turning
// back up at the end.
std::vector<double> passOffsets(double end, int steps) {
  std::vector<double> out;
  double y = end > steps * kStep ? std::floor((end / 2) / kStep) * kStep : 0;
  double dir = 1;
  for (int i = 0; i < steps && end > 0; ++i) {
    if (y + dir * kStep > end || y + dir * kStep < 0) dir = -dir;
    y += dir * kStep;
    out.push_back(y);
  }
  return out;
}

std::vector<double> scroll(const std::vector<double>& offsets, const std::function<void(double)>& setOffset) {
  std::vector<double> frameUs;
  setOffset(offsets.empty() ? 0 : offsets.front() - kStep);
  frame();
  QElapsedTimer t;
  for (double y : offsets) {
    t.start();
    setOffset(y);
    frame();
    frameUs.push_back(double(t.nsecsElapsed()) / 1000.0);
  }
  return frameUs;
}

struct Size {
  qsizetype chars;
  std::vector<double> ratios, screenMedians, screenFrames, floorFrames;
};

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 5;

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
  auto* tabs = qobject_cast<TabBarController*>(window.rootViewController());
  auto* nav = tabs ? qobject_cast<NavigationController*>(tabs->viewControllers().value(0)) : nullptr;
  if (!nav) {
    std::printf("the home tab is not on display\n");
    return 1;
  }
  const QString platform = QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("Xvfb")
                                                                                   : QGuiApplication::platformName();
  const QString shots = qEnvironmentVariable("LUMO_BENCH_SHOT");

  std::vector<Size> sizes = {{1'000, {}, {}, {}, {}}, {100'000, {}, {}, {}, {}}, {1'000'000, {}, {}, {}, {}}};
  // The floors, one window a size, beside the program's window; each is shown
  // only for its own passes.
  std::vector<std::unique_ptr<QWidget>> floors;
  std::vector<QScrollArea*> areas;
  const QRect pageArea(0, kBarHeight, window.width(), window.height() - kBarHeight);
  for (const Size& size : sizes) {
    auto floorWindow = std::make_unique<QWidget>();
    floorWindow->setFixedSize(window.size());
    floorWindow->move(window.geometry().right() + 20, window.geometry().top());
    auto* area = new QScrollArea(floorWindow.get());
    area->setGeometry(pageArea);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setBackgroundRole(QPalette::Base);
    // The text block's place and font: 18 points from each side, 42 from the
    // page's top, "Arial" 12.
    auto* label = new QLabel(messageText(size.chars));
    label->setFont(fonts::named(QStringLiteral("Arial"), 12));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(18, 42, 18, 18);
    label->setFixedWidth(pageArea.width());
    label->setFixedHeight(label->heightForWidth(pageArea.width()));
    area->setWidget(label);
    areas.push_back(area);
    floors.push_back(std::move(floorWindow));
  }

  // Shows the message of that size in the program (pushed, loaded by its own
  // request) and its floor; answers the page, or null.
  QPointer<QZMessegedetailViewController> detail;
  auto open = [&](size_t k) -> ScrollView* {
    const QString text = messageText(sizes[k].chars);
    server.answerJson(
        QStringLiteral("MessageDetail"),
        QJsonDocument(QJsonObject{{QStringLiteral("result"), 0},
                                  {QStringLiteral("message"), QStringLiteral("成功")},
                                  {QStringLiteral("message_detail"),
                                   QJsonObject{{QStringLiteral("create_time"), QStringLiteral("2026-03-26 11:14")},
                                               {QStringLiteral("content"), text}}}})
            .toJson(QJsonDocument::Compact));
    detail = new QZMessegedetailViewController;
    detail->msgId = QStringLiteral("1008618");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
    bench::spinUntil([&] { return detail && detail->textLabel && bench::requestsEnded(detail); }, 120000);
    for (size_t i = 0; i < floors.size(); ++i) floors[i]->setVisible(i == k);
    bench::spinFor(800);  // the push and the waiting overlay's fade are over
    return detail && detail->textLabel ? detail->page.data() : nullptr;
  };
  auto close = [&] {
    nav->popViewControllerAnimated(false);
    bench::spinFor(100);
  };

  for (int r = -1; r < rounds; ++r) {  // round -1 warms: every size shaped once
    for (size_t n = 0; n < sizes.size(); ++n) {
      const size_t k = (n + size_t(r + 1)) % sizes.size();
      Size& size = sizes[k];
      ScrollView* page = open(k);
      if (!page) {
        std::printf("the message of %lld characters did not show\n", qlonglong(size.chars));
        return 1;
      }
      if (r < 0 && !shots.isEmpty()) {
        const QString name = QStringLiteral("message-%1.png").arg(size.chars);
        window.screen()->grabWindow(window.winId()).save(QDir(shots).filePath(name));
        floors[k]->grab().save(QDir(shots).filePath(QStringLiteral("floor-%1.png").arg(size.chars)));
      }
      QScrollArea* area = areas[k];
      auto pageOffset = [page](double y) { page->setContentOffset(QPointF(0, y)); };
      auto areaOffset = [area](double y) { area->verticalScrollBar()->setValue(int(y)); };
      const std::vector<double> pageSteps = passOffsets(page->contentSize().height() - page->height(), kSteps);
      const std::vector<double> areaSteps =
          passOffsets(area->verticalScrollBar()->maximum(), size.chars >= 1'000'000 ? 6 : kSteps);
      std::vector<double> a, b;
      if ((r + int(k)) % 2 == 0) {
        a = scroll(pageSteps, pageOffset);
        b = scroll(areaSteps, areaOffset);
      } else {
        b = scroll(areaSteps, areaOffset);
        a = scroll(pageSteps, pageOffset);
      }
      if (r >= 0) {
        size.ratios.push_back(bench::median(a) / bench::median(b));
        size.screenMedians.push_back(bench::median(a));
        size.screenFrames.insert(size.screenFrames.end(), a.begin(), a.end());
        size.floorFrames.insert(size.floorFrames.end(), b.begin(), b.end());
      }
      if (r < 0)
        std::printf("a message of %lld characters: %.0f points high in the screen, %d in the floor\n",
                    qlonglong(size.chars), page->contentSize().height(), area->widget()->height());
      close();
    }
  }
  std::printf("%d steps of %g points a pass (the floor's longest: 6), %d rounds, platform %s:\n", kSteps, kStep, rounds,
              qPrintable(platform));
  for (const Size& size : sizes) {
    std::printf(
        "  %9lld characters: message detail frame median %9.1f us  p95 %9.1f us;  "
        "QScrollArea + QLabel median %9.1f us  p95 %9.1f us\n",
        qlonglong(size.chars), bench::median(size.screenFrames), bench::quantile(size.screenFrames, 0.95),
        bench::median(size.floorFrames), bench::quantile(size.floorFrames, 0.95));
  }
  std::fflush(stdout);
  const QLocale english(QLocale::English);
  for (const Size& size : sizes)
    bench::result(
        qPrintable(QStringLiteral("scrolling a message of %1 characters, %2: frame time over QScrollArea + QLabel")
                       .arg(english.toString(qlonglong(size.chars)), platform)),
        size.ratios, "x", "<= 1.20");
  // The growth with the text's length: each round's median frame over the
  // same round's frame of the shortest message.
  for (size_t k = 1; k < sizes.size(); ++k) {
    std::vector<double> growth;
    for (size_t r = 0; r < sizes[k].screenMedians.size(); ++r)
      growth.push_back(sizes[k].screenMedians[r] / sizes[0].screenMedians[r]);
    bench::result(qPrintable(QStringLiteral("scrolling a message of %1 characters, %2: frame time over %3 characters'")
                                 .arg(english.toString(qlonglong(sizes[k].chars)), platform,
                                      english.toString(qlonglong(sizes[0].chars)))),
                  growth, "x", "<= 1.20");
  }
  Window::reset();
  delegate.reset();
  GloablConfig::resetShared();
  return 0;
}
