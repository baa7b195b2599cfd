// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// WriteLog on an empty log and on a full one (6000 rows, so that every line
// pushes out the oldest), for the model alone and with its view on screen.
// The full / empty ratio shows whether a full log makes each line dearer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clipboard.h"
#include "ui/activity_log_model.h"
#include "ui/qt/log_view.h"

namespace {

using tokeiro::ActivityLogModel;
using tokeiro::LogKind;
using tokeiro::LogView;

class NullClipboard final : public tokeiro::Clipboard {
 public:
  void Clear() override {}
  void SetPlainText(std::string_view) override {}
};

constexpr int kLinesPerIteration = 64;
const std::string kLine = "受信ﾊﾟｹｯﾄ数48byte 192.0.2.1:123";

void FillToTheLimit(ActivityLogModel& log) {
  for (int i = 0; i < 5999; ++i) log.WriteLog("line " + std::to_string(i), LogKind::kPlain);
}

void BM_ModelWriteLog(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  NullClipboard clipboard;
  auto log = std::make_unique<ActivityLogModel>(clipboard);
  if (full) FillToTheLimit(*log);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    if (!full) {
      state.PauseTiming();
      log = std::make_unique<ActivityLogModel>(clipboard);
      state.ResumeTiming();
    }
    for (int i = 0; i < kLinesPerIteration; ++i) log->WriteLog(kLine, LogKind::kPlain);
  }
  benchmark::DoNotOptimize(log->Length());
  state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}
BENCHMARK(BM_ModelWriteLog)->ArgName("full")->Arg(0)->Arg(1);

struct ShownLog {
  NullClipboard clipboard;
  ActivityLogModel log{clipboard};
  LogView view{log};
  ShownLog() {
    view.resize(470, 200);
    view.show();
    QApplication::processEvents();
  }
};

// With drawn:1 events run after every line, so that each line is drawn as well.
void BM_ViewWriteLog(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  const bool drawn = state.range(1) != 0;
  auto shown = std::make_unique<ShownLog>();
  if (full) FillToTheLimit(shown->log);
  QApplication::processEvents();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    if (!full) {
      state.PauseTiming();
      shown.reset();
      shown = std::make_unique<ShownLog>();
      state.ResumeTiming();
    }
    for (int i = 0; i < kLinesPerIteration; ++i) {
      shown->log.WriteLog(kLine, LogKind::kPlain);
      if (drawn) QApplication::processEvents();
    }
    if (!drawn) {
      state.PauseTiming();
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerIteration);
}
BENCHMARK(BM_ViewWriteLog)
    ->ArgNames({"full", "drawn"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
