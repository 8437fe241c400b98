#pragma once

#include "games/GameScreen.h"

namespace ui {
class ChartView;
}

namespace games {

// 走勢: the four running totals hand by hand, one colour per player, the
// leader marked.
class ChartViewController : public GameScreen {
public:
    ChartViewController(std::shared_ptr<db::Database> db, GameSummary game);
    ~ChartViewController() override;

    void viewDidLoad() override;
    const std::shared_ptr<ui::ChartView>& chart() const { return m_chart; }

private:
    std::shared_ptr<ui::View> m_chartArea;
    std::shared_ptr<ui::ChartView> m_chart;
};

} // namespace games
