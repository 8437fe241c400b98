#include "records/RecordViewControlClass.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "games/ChartViewController.h"
#include "games/FinishedGamesViewController.h"
#include "games/SettleUpViewController.h"
#include "games/Stake.h"
#include "games/StatisticsViewController.h"
#include "games/Valuation.h"
#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordNames.h"
#include "records/RecordsDelegate.h"
#include "scoring/Common.h"
#include "store/RuleStore.h"

#include <array>

RecordViewControlClass::RecordViewControlClass()
    : ui::ViewController("RecordViewControlClass")
{
    bindOutlet("tvHist", m_tvHist);
    bindAction("btnReturn:", [this](ui::Control& sender) { btnReturn(sender); });
    answerBackWith({"btnReturn:"});
    bindGameScreens();
}

void RecordViewControlClass::bindGameScreens()
{
    auto current = [this] {
        std::array<std::string, 4> names;
        for (int i = 0; i < 4; ++i)
            names[static_cast<std::size_t>(i)] = records::playerNameAt(arPlayerName, i);
        return games::currentGame(*db, gameId, names, scoreType, games::currentStake(*db, gameId));
    };
    bindAction("btnSettleUp:", [this, current](ui::Control&) {
        if (!db)
            return;
        auto screen = std::make_shared<games::SettleUpViewController>(db, current());
        // Turns taken back there change the list and the wheels below it.
        screen->setStoreChangedHandler([this] {
            doUpdateListData();
            if (tilewiseViewController)
                tilewiseViewController->storeChanged();
        });
        openGameScreen(std::move(screen));
    });
    bindAction("btnChart:", [this, current](ui::Control&) {
        if (db)
            openGameScreen(std::make_shared<games::ChartViewController>(db, current()));
    });
    bindAction("btnStatistics:", [this, current](ui::Control&) {
        if (db)
            openGameScreen(std::make_shared<games::StatisticsViewController>(db, current()));
    });
    bindAction("btnFinishedGames:", [this](ui::Control&) {
        if (db)
            openGameScreen(std::make_shared<games::FinishedGamesViewController>(db));
    });
}

void RecordViewControlClass::openGameScreen(std::shared_ptr<games::GameScreen> screen)
{
    games::present(std::move(screen), *view(), gameScreen);
}

RecordViewControlClass::~RecordViewControlClass() = default;

void RecordViewControlClass::presetPointer(std::string gameId_, std::shared_ptr<db::Database> db_,
                                           RecordsDelegate* tilewiseViewController_, int scoreType_)
{
    gameId = std::move(gameId_);
    db = std::move(db_);
    tilewiseViewController = tilewiseViewController_;
    scoreType = scoreType_;
}

void RecordViewControlClass::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ar_histStr.clear();
    ar_histStrLine2.clear();
    arTime.clear();
    arPlayerName.clear();
    loadPlayerNames();
    doUpdateListData();
    // The list opens at the newest hand, its last row.
    if (m_tvHist && m_tvHist->numberOfSections() > 0) {
        int section = m_tvHist->numberOfSections() - 1;
        int rows = m_tvHist->numberOfRowsInSection(section);
        if (rows > 0)
            m_tvHist->scrollToRowAtIndexPath(ui::IndexPath{section, rows - 1});
    }
}

// The newest names snapshot, whichever game wrote it. A name the snapshot
// lacks shows as the seat's default; without a snapshot playerNameAt does.
void RecordViewControlClass::loadPlayerNames()
{
    if (!db)
        return;
    db::ResultSet rs = db->executeQuery("SELECT * FROM playerName order by time desc");
    if (rs.next()) {
        for (int i = 0; i < 4; ++i) {
            auto name = rs.stringForColumn("player" + std::to_string(i + 1));
            arPlayerName.push_back(name ? *name : prefs::defaultPlayerName(i));
        }
    }
    rs.close();
}

void RecordViewControlClass::doUpdateListData()
{
    ar_histStr.clear();
    ar_histStrLine2.clear();
    arTime.clear();
    arTurned.clear();
    if (db) {
        ruleSet = rules::ruleSetInForce(*db, gameId);
        // Every hand as the totals take it: a self-draw halved while the option is on.
        halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
        for (const games::ValuedRow& row : games::valueCurrentGame(*db, gameId, scoreType, halve).rows)
            appendRow(row);
    }
    if (m_tvHist)
        m_tvHist->reloadData();
}

void RecordViewControlClass::appendRow(const games::ValuedRow& row)
{
    const std::array<std::string, 4> names {records::playerNameAt(arPlayerName, 0), records::playerNameAt(arPlayerName, 1),
                                            records::playerNameAt(arPlayerName, 2), records::playerNameAt(arPlayerName, 3)};
    // Markers and state rows carry no winner or a negative fan: no line. A
    // difference no stored row explains is no change to correct or delete.
    std::string result = row.unrecorded ? std::string() : games::rowLine(names, row);
    if (result.empty())
        return;
    std::string timeText = foundation::formatLocalTime(row.time, "hh:mm:ss");
    arTime.push_back(row.time);
    arTurned.push_back(row.turned);
    ar_histStr.push_back(std::move(result));
    ar_histStrLine2.push_back(row.turned ? timeText + "-手動調整"
                                         : foundation::stringWithFormat("%@-%@圈%@局，庒：%@",
                                               {timeText, Common::intToWind(row.wind), Common::intToWind(row.round),
                                                records::playerNameAt(arPlayerName, row.jong)}));
}

void RecordViewControlClass::doGotoEditView()
{
    editRecordViewCtrl = std::make_shared<EditRecordViewCtrl>();
    editRecordViewCtrl->presetPointer(gameId, db, this, tilewiseViewController);
    view()->addSubview(editRecordViewCtrl->view());
}

void RecordViewControlClass::btnReturn(ui::Control&)
{
    view()->removeFromSuperview();
}

bool RecordViewControlClass::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation)
{
    return true;
}

int RecordViewControlClass::numberOfSectionsInTableView(ui::TableView&)
{
    return 1;
}

int RecordViewControlClass::numberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(ar_histStr.size());
}

std::optional<std::string> RecordViewControlClass::titleForHeaderInSection(ui::TableView&, int)
{
    return "如欲修改分數，請滑動紀錄";
}

std::shared_ptr<ui::TableViewCell> RecordViewControlClass::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("MyIdentifier");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "MyIdentifier");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    if (holdsRow(indexPath.row)) {
        auto row = static_cast<std::size_t>(indexPath.row);
        cell->textLabel()->setText(ar_histStrLine2[row]);
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(ar_histStr[row]);
    }
    return cell;
}

std::optional<ui::IndexPath> RecordViewControlClass::willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return std::nullopt;
}

std::string RecordViewControlClass::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath)
{
    return "更正";
}

void RecordViewControlClass::willBeginEditingRowAtIndexPath(ui::TableView&, ui::IndexPath) {}

// The swipe's button opens the editor; the row stays where it is.
void RecordViewControlClass::commitEditingStyle(ui::TableView&, ui::EditingStyle style, ui::IndexPath indexPath)
{
    if (style != ui::EditingStyle::Delete || !holdsRow(indexPath.row))
        return;
    auto row = static_cast<std::size_t>(indexPath.row);
    doGotoEditView();
    editRecordViewCtrl->turnedRow = arTurned[row];
    editRecordViewCtrl->presetInfo(ar_histStrLine2[row], ar_histStr[row], arTime[row], arPlayerName);
}

bool RecordViewControlClass::holdsRow(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < ar_histStr.size();
}
