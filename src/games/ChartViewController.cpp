#include "games/ChartViewController.h"

#include "games/RunningTotals.h"
#include "platform/ui/ChartView.h"

namespace games {

namespace {

// One colour per seat, apart for players who tell red from green poorly too,
// each dark enough to read at 4.5:1 on white;
// on a dark screen a lighter shade of each, so the names still read.
const ui::Color& seatColor(std::size_t seat)
{
    static const ui::Color colors[4] = {
        *ui::Color::fromString("#c62828/#ef5350"), *ui::Color::fromString("#1565c0/#64b5f6"),
        *ui::Color::fromString("#2e7d32/#66bb6a"), *ui::Color::fromString("#bc5500/#ffa726")};
    return colors[seat % 4];
}

} // namespace

ChartViewController::ChartViewController(std::shared_ptr<db::Database> db, GameSummary game)
    : GameScreen("GameChartView", std::move(db), std::move(game))
{
    bindOutlet("chartArea", m_chartArea);
}

ChartViewController::~ChartViewController() = default;

void ChartViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    auto steps = runningTotals(database(), game());
    std::vector<ui::ChartView::Series> series;
    for (std::size_t seat = 0; seat < 4; ++seat) {
        ui::ChartView::Series s {game().names[seat], seatColor(seat), {}};
        for (const auto& step : steps)
            s.values.push_back(static_cast<double>(step[seat]));
        series.push_back(std::move(s));
    }
    ui::Rect area = m_chartArea ? m_chartArea->bounds() : view()->bounds();
    m_chart = ui::ChartView::create(area);
    m_chart->setAutoresizingMask(ui::AutoresizingFlexibleHeight | ui::AutoresizingFlexibleWidth);
    m_chart->setSeries(std::move(series));
    m_chart->setHighlightedSeries(leaders(game().totals).front());
    (m_chartArea ? m_chartArea : view())->addSubview(m_chart);
}

} // namespace games
