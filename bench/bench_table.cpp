// Scrolling a list of 1000 rows, frame by frame, against a plain QListWidget
// with the same rows and heights.
//
//   bench_table [rounds]       (default 7; on the platform QT_QPA_PLATFORM
//                               names, offscreen when unset)
//
// The program's side is the table of "my applications": rows of 70 and 90
// points, four or six labels of Chinese and Latin text, on a white table in a
// window of the phone's size. The floor is a QListWidget in the same window
// size, each item the same texts on lines of their own, scrolled by pixel. A
// frame is one step of 20 points followed by what the event loop does next:
// the window's pending update is painted and handed to the display. Each
// round scrolls both from the first row to the last, in turns (the order
// alternating). Reported: median and 95th percentile of the frame time for
// each, paint events per frame, and the median of the per-round ratios of the
// median frames with its quartiles (a RESULT line, bench/BenchStats.h).
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BenchStats.h"
#include "platform/views/TableView.h"

using namespace lumo;

namespace {

constexpr int kRows = 1000;
constexpr double kStep = 20;
constexpr int kWidth = 320, kHeight = 568, kTop = 115;

bool staged(int row) { return row % 3 == 1; }
double rowHeight(int row) { return staged(row) ? 90.0 : 70.0; }

struct RowTexts {
  QString title, status, line2, date, amount, tenor;
};

RowTexts textsFor(int row) {
  return {QStringLiteral("个人消费贷款 · 申请 %1").arg(row),
          row % 2 ? QStringLiteral("审核中") : QStringLiteral("已还清"),
          QStringLiteral("上海市浦东新区合作门店 %1 号").arg(row % 97),
          QStringLiteral("2026-12-%1 10:%2").arg(row % 28 + 1).arg(row % 60, 2, 10, QLatin1Char('0')),
          QStringLiteral("￥%1.00").arg(1000 + row * 37),
          QStringLiteral("%1期").arg(row % 4 * 6 + 6)};
}

// Counts paint events below a widget.
class PaintCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// The window's pending update, painted and handed to the display, as the
// event loop does it after an input event.
void frame() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

struct Pass {
  std::vector<double> frameUs;
  int paints = 0;
};

Pass scroll(double end, const std::function<void(double)>& setOffset, PaintCounter* counter) {
  Pass pass;
  setOffset(0);
  frame();
  counter->count = 0;
  QElapsedTimer t;
  for (double y = kStep; y <= end; y += kStep) {
    t.start();
    setOffset(y);
    frame();
    pass.frameUs.push_back(double(t.nsecsElapsed()) / 1000.0);
  }
  pass.paints = counter->count;
  return pass;
}

void addLabel(TableViewCell* c, int tag, const QRectF& r, double size, const QColor& color, Qt::Alignment a) {
  auto* l = new Label(r, c);
  l->setTag(tag);
  l->setFont(fonts::system(size));
  l->setTextColor(color);
  l->setAlignment(a | Qt::AlignVCenter);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
  const double W = kWidth;
  const QColor grey = rgb(120, 120, 120);

  // The program's list.
  View root(QRectF(0, 0, kWidth, kHeight), nullptr);
  root.setBackgroundColor(rgb(245, 245, 245));
  auto* table = new TableView(QRectF(0, kTop, kWidth, kHeight - kTop), &root);
  table->setBackgroundColor(Qt::white);
  table->registerCell(QStringLiteral("applyCell"), [W, grey](TableViewCell* c) {
    addLabel(c, 1000, QRectF(15, 10, W - 120, 22), 16, Qt::black, Qt::AlignLeft);
    addLabel(c, 1001, QRectF(15, 38, W / 2 - 15, 20), 13, grey, Qt::AlignLeft);
    addLabel(c, 1002, QRectF(W / 2, 38, W / 2 - 15, 20), 13, grey, Qt::AlignRight);
    addLabel(c, 1003, QRectF(W - 105, 10, 90, 22), 14, themeRed(), Qt::AlignRight);
  });
  table->registerCell(QStringLiteral("applybystages"), [W, grey](TableViewCell* c) {
    addLabel(c, 2000, QRectF(15, 10, W - 120, 22), 16, Qt::black, Qt::AlignLeft);
    addLabel(c, 2001, QRectF(15, 36, W - 30, 18), 12, grey, Qt::AlignLeft);
    addLabel(c, 2002, QRectF(15, 60, W / 2 - 15, 20), 14, Qt::black, Qt::AlignLeft);
    addLabel(c, 2003, QRectF(W / 2 - 30, 60, 70, 20), 12, grey, Qt::AlignRight);
    addLabel(c, 2004, QRectF(W / 2 + 45, 60, W / 2 - 60, 20), 14, Qt::black, Qt::AlignRight);
    addLabel(c, 2005, QRectF(W - 105, 10, 90, 22), 14, themeRed(), Qt::AlignRight);
  });
  table->setNumberOfRows([](int) { return kRows; });
  table->setHeightForRow([](IndexPath ip) { return rowHeight(ip.row); });
  table->setCellForRow([](TableView* t, IndexPath ip) {
    const RowTexts x = textsFor(ip.row);
    if (staged(ip.row)) {
      TableViewCell* c = t->dequeueReusableCell(QStringLiteral("applybystages"));
      c->label(2000)->setText(x.title);
      c->label(2001)->setText(x.line2);
      c->label(2002)->setText(x.amount);
      c->label(2003)->setText(x.tenor);
      c->label(2004)->setText(x.date);
      c->label(2005)->setText(x.status);
      return c;
    }
    TableViewCell* c = t->dequeueReusableCell(QStringLiteral("applyCell"));
    c->label(1000)->setText(x.title);
    c->label(1001)->setText(x.date);
    c->label(1002)->setText(x.amount);
    c->label(1003)->setText(x.status);
    return c;
  });
  table->reloadData();
  root.show();

  // The floor.
  QWidget floorWindow;
  floorWindow.setFixedSize(kWidth, kHeight);
  auto* list = new QListWidget(&floorWindow);
  list->setGeometry(0, kTop, kWidth, kHeight - kTop);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setUniformItemSizes(false);
  for (int r = 0; r < kRows; ++r) {
    const RowTexts x = textsFor(r);
    auto* item = new QListWidgetItem(
        staged(r)
            ? QStringList{x.title + "  " + x.status, x.line2, x.amount + "  " + x.tenor + "  " + x.date}.join('\n')
            : QStringList{x.title + "  " + x.status, x.date + "  " + x.amount}.join('\n'),
        list);
    item->setSizeHint(QSize(kWidth, int(rowHeight(r))));
  }
  floorWindow.show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

  PaintCounter counter;
  app.installEventFilter(&counter);
  const double tableEnd = table->maxOffsetY();
  const double listEnd = list->verticalScrollBar()->maximum();
  auto tableOffset = [table](double y) { table->setContentOffset(QPointF(0, y)); };
  auto listOffset = [list](double y) { list->verticalScrollBar()->setValue(int(y)); };

  std::vector<double> ratios, tableFrames, listFrames;
  int tablePaints = 0, listPaints = 0;
  size_t tableSteps = 0, listSteps = 0;
  scroll(tableEnd, tableOffset, &counter);  // warm: every text shaped once
  scroll(listEnd, listOffset, &counter);
  for (int r = 0; r < rounds; ++r) {
    Pass a, b;
    if (r % 2 == 0) {
      a = scroll(tableEnd, tableOffset, &counter);
      b = scroll(listEnd, listOffset, &counter);
    } else {
      b = scroll(listEnd, listOffset, &counter);
      a = scroll(tableEnd, tableOffset, &counter);
    }
    ratios.push_back(bench::median(a.frameUs) / bench::median(b.frameUs));
    tableFrames.insert(tableFrames.end(), a.frameUs.begin(), a.frameUs.end());
    listFrames.insert(listFrames.end(), b.frameUs.begin(), b.frameUs.end());
    tablePaints += a.paints;
    listPaints += b.paints;
    tableSteps += a.frameUs.size();
    listSteps += b.frameUs.size();
  }

  const QString platform = QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("Xvfb")
                                                                                   : QGuiApplication::platformName();
  std::printf("scrolling %d rows in %g-point steps, %d rounds, platform %s:\n", kRows, kStep, rounds,
              qPrintable(platform));
  std::printf("  table of the program  frame median %7.1f us  p95 %7.1f us  %5.1f paint events a frame\n",
              bench::median(tableFrames), bench::quantile(tableFrames, 0.95), double(tablePaints) / double(tableSteps));
  std::printf("  plain QListWidget     frame median %7.1f us  p95 %7.1f us  %5.1f paint events a frame\n",
              bench::median(listFrames), bench::quantile(listFrames, 0.95), double(listPaints) / double(listSteps));
  bench::result(
      qPrintable(QStringLiteral("scrolling %1 rows, %2: frame time over QListWidget").arg(kRows).arg(platform)), ratios,
      "x", "<= 1.20");
  return 0;
}
