#include "games/GameScreen.h"

#include "games/CsvExport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace games {

GameScreen::GameScreen(std::string layoutName, std::shared_ptr<db::Database> db, GameSummary game)
    : ui::ViewController(std::move(layoutName)), m_db(std::move(db)), m_game(std::move(game))
{
    bindAction("btnReturn:", [this](ui::Control& sender) { btnReturn(sender); });
    answerBackWith({"btnReturn:"});
    bindAction("btnExport:", [this](ui::Control& sender) { btnExport(sender); });
}

void GameScreen::btnExport(ui::Control&)
{
    std::string name = csvFileName(m_game.time > 0 ? m_game.time : foundation::dateNow());
    if (!foundation::saveBytes(exportCsv(*m_db, m_game), name, "text/csv;charset=utf-8"))
        ui::AlertView::create("匯出", "未能匯出這局的紀錄。", nullptr, "確定")->show();
}

GameScreen::~GameScreen() = default;

void GameScreen::open(std::shared_ptr<GameScreen> screen)
{
    present(std::move(screen), *view(), m_child);
}

void GameScreen::btnReturn(ui::Control&)
{
    view()->removeFromSuperview();
}

std::shared_ptr<ui::Label> GameScreen::labelWithTag(int tag)
{
    return std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(tag));
}

std::string pointsText(long long points)
{
    return (points > 0 ? "+" : "") + std::to_string(points) + "點";
}

void present(std::shared_ptr<GameScreen> screen, ui::View& host, std::shared_ptr<GameScreen>& holder)
{
    holder = std::move(screen);
    auto shown = holder->view();
    shown->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                               ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    host.addSubview(shown);
}

} // namespace games
