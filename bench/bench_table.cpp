// The table view with 500 rows of a three-label design: (a) a reload of the
// whole list (heights asked, the cells on display built or reused); (b) a
// scroll from the first row to the last in 20-point steps, each step laying
// out the cells and filling the ones that came on display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/TableView.h"

using namespace lumo;

namespace {

constexpr int kRows = 500;

struct Fixture {
  View root{QRectF(0, 0, 320, 568), nullptr};
  TableView* table = new TableView(QRectF(0, 64, 320, 504), &root);
  QStringList names;
  Fixture() {
    for (int i = 0; i < kRows; ++i) names << QStringLiteral("申请 %1 · 个人消费贷款").arg(i);
    table->registerCell("row", [](TableViewCell* c) {
      for (int t = 0; t < 3; ++t) (new Label(QRectF(15, 8 + 22 * t, 250, 20), c))->setTag(1000 + t);
      c->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
    });
    table->setNumberOfRows([](int) { return kRows; });
    table->setHeightForRow([](IndexPath ip) { return ip.row % 5 == 0 ? 90.0 : 75.0; });
    table->setCellForRow([this](TableView* t, IndexPath ip) {
      TableViewCell* c = t->dequeueReusableCell("row");
      c->label(1000)->setText(names[ip.row]);
      c->label(1001)->setText(QStringLiteral("2026-12-%1").arg(ip.row % 28 + 1));
      c->label(1002)->setText(ip.row % 2 ? QStringLiteral("审核中") : QStringLiteral("已还清"));
      return c;
    });
    root.show();
    table->reloadData();
  }
};

void BM_ReloadData(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.table->reloadData();
}
BENCHMARK(BM_ReloadData);

void BM_ScrollThroughAllRows(benchmark::State& state) {
  Fixture f;
  const double end = f.table->maxOffsetY();
  for (auto _ : state) {
    for (double y = 0; y <= end; y += 20) f.table->setContentOffset(QPointF(0, y));
    f.table->setContentOffset(QPointF(0, 0));
  }
  state.counters["steps"] = end / 20;
}
BENCHMARK(BM_ScrollThroughAllRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
