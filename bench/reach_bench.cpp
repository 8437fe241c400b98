// What every browser batch costs to say which views a finger cannot reach
// and how large each target is: the covered views and the touch areas of the
// counter's window, beside a plain walk of the same tree as the floor.
#include "platform/backend/Input.h"
#include "platform/backend/TouchAreas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/BenchApp.h"

#include <benchmark/benchmark.h>

namespace {

int countViews(const ui::View& view)
{
    int count = 1;
    for (auto& subview : view.subviews())
        count += countViews(*subview);
    return count;
}

void BM_WalkTheCounterTreeFloor(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    ui::Window& window = *ui::Application::shared().keyWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(countViews(window));
    state.counters["views"] = countViews(window);
}
BENCHMARK(BM_WalkTheCounterTreeFloor);

void BM_CoveredViewsOfTheCounter(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    ui::Window& window = *ui::Application::shared().keyWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(backend::Input::coveredViews(window));
}
BENCHMARK(BM_CoveredViewsOfTheCounter);

// The touch areas every batch sends, and every tapAt works out again.
void BM_TouchAreasOfTheCounter(benchmark::State& state)
{
    BenchApp app;
    app.launch();
    ui::Window& window = *ui::Application::shared().keyWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(backend::TouchAreas::of(window));
    state.counters["areas"] = static_cast<double>(backend::TouchAreas::of(window).size());
}
BENCHMARK(BM_TouchAreasOfTheCounter);

} // namespace
