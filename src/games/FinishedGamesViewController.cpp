#include "games/FinishedGamesViewController.h"

#include "games/FinishedGameViewController.h"
#include "platform/ui/Renderer.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/db/Database.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"


namespace games {

FinishedGamesViewController::FinishedGamesViewController(std::shared_ptr<db::Database> db)
    : GameScreen("FinishedGamesView", std::move(db), GameSummary {})
{
    bindOutlet("tvGames", m_tvGames);
    bindAction("btnBackup:", [this](ui::Control& sender) { btnBackup(sender); });
    bindAction("btnRestore:", [this](ui::Control& sender) { btnRestore(sender); });
}

namespace {

constexpr const char* kBackupTitle = "備份";
constexpr const char* kRefusedTitle = "未能還原";
constexpr const char* kConfirmTitle = "還原備份";
constexpr const char* kRestoredTitle = "已還原";

} // namespace

void FinishedGamesViewController::btnBackup(ui::Control&)
{
    std::string name = backupFileName(foundation::dateNow());
    std::string bytes;
    if (!writeBackup(database(), bytes) || !foundation::saveBytes(bytes, name, "application/vnd.sqlite3")) {
        ui::AlertView::create(kBackupTitle, "未能製作備份，紀錄沒有改變。", this, "確定")->show();
        return;
    }
    ui::AlertView::create(kBackupTitle, "已製作備份「" + name + "」，內有所有紀錄和往績。請把檔案存到安全的地方。",
                          this, "確定")->show();
}

void FinishedGamesViewController::btnRestore(ui::Control&)
{
    foundation::chooseFile([this](const std::string& path) {
        restoreFrom(path);
        // The file arrives outside any event: draw what it led to now.
        ui::Application::shared().endEvent();
    });
}

void FinishedGamesViewController::restoreFrom(const std::string& path)
{
    if (m_staged)
        discardRestore(*m_staged);
    std::string reason;
    m_staged = stageRestore(path, reason);
    if (!m_staged) {
        ui::AlertView::create(kRefusedTitle, reason + "裝置上的紀錄沒有改變。", this, "確定")->show();
        return;
    }
    ui::AlertView::create(kConfirmTitle,
                          "以這個備份取代裝置上的所有紀錄？備份內有 " + std::to_string(m_staged->hands) + " 手牌及 " +
                              std::to_string(m_staged->finishedGames) + " 局往績；目前的紀錄會被取代。",
                          this, "否", std::string("是"))->show();
}

void FinishedGamesViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (alertView.title() != kConfirmTitle || !m_staged)
        return;
    if (buttonIndex == 1) {
        swapInRestore();
        return;
    }
    discardRestore(*m_staged);
    m_staged.reset();
}

// The counter screen's view goes and comes back, so its connection is closed
// while the file is swapped and its load resumes the restored game.
void FinishedGamesViewController::swapInRestore()
{
    StagedRestore staged = *m_staged;
    m_staged.reset();
    ui::Window* window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    std::string storePath = database().path();
    if (root)
        root->unloadView();
    else
        database().close();
    bool swapped = applyRestore(staged, storePath);
    if (!swapped)
        discardRestore(staged);
    // The reload may replace the screens laid over the counter screen, this
    // one too: nothing of it is used from here on.
    if (root)
        root->view();
    if (!swapped)
        ui::AlertView::create(kRefusedTitle, "未能換上備份，裝置上的紀錄沒有改變。", nullptr, "確定")->show();
    else
        ui::AlertView::create(kRestoredTitle,
                              "已換上備份：" + std::to_string(staged.hands) + " 手牌及 " +
                                  std::to_string(staged.finishedGames) + " 局往績。",
                              nullptr, "確定")
            ->show();
}

FinishedGamesViewController::~FinishedGamesViewController() = default;

void FinishedGamesViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    reload();
}

void FinishedGamesViewController::reload()
{
    m_games = finishedGames(database());
    if (m_tvGames)
        m_tvGames->reloadData();
}

std::string FinishedGamesViewController::titleLine(const GameSummary& game)
{
    std::string winners;
    for (int seat : leaders(game.totals))
        winners += (winners.empty() ? "" : "、") + game.names[static_cast<std::size_t>(seat)];
    return foundation::formatLocalTime(game.time, "yyyy-MM-dd HH:mm") + "　勝：" + winners;
}

std::string FinishedGamesViewController::totalsLine(const GameSummary& game)
{
    std::string line;
    for (std::size_t i = 0; i < 4; ++i)
        line += (i ? "　" : "") + game.names[i] + " " + pointsText(game.totals[i]);
    return line;
}

int FinishedGamesViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(m_games.size());
}

std::optional<std::string> FinishedGamesViewController::titleForHeaderInSection(ui::TableView&, int)
{
    return m_games.empty() ? "未有已完成的牌局：重置後，牌局會留在這裏" : "按一局查看結算、統計和每手牌";
}

std::shared_ptr<ui::TableViewCell> FinishedGamesViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("FinishedGame");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "FinishedGame");
        cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
        cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(12));
        // Four names and totals take two lines on a narrow phone; cut to one,
        // the last player's total (often the winner's) was lost.
        cell->detailTextLabel()->setNumberOfLines(2);
        // And a long winner's name its second line.
        cell->textLabel()->setNumberOfLines(2);
    }
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_games.size()) {
        const GameSummary& game = m_games[static_cast<std::size_t>(indexPath.row)];
        cell->textLabel()->setText(titleLine(game));
        cell->detailTextLabel()->setText(totalsLine(game));
    }
    return cell;
}

void FinishedGamesViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_games.size())
        return;
    auto screen = std::make_shared<FinishedGameViewController>(sharedDatabase(),
                                                               m_games[static_cast<std::size_t>(indexPath.row)]);
    screen->setDeletionHandler([this] { reload(); });
    open(std::move(screen));
}

} // namespace games
