#include "counter/TilewiseViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
#include "games/Backup.h"
#include "games/Seating.h"
#include "platform/ads/BannerView.h"
#include "platform/db/Database.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "scoring/Common.h"
#include "store/RuleStore.h"
#include "store/SchemaPreparation.h"
#include "store/StorePaths.h"
#include "store/StoreRows.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <ctime>

namespace {

// The store, opened in a documents directory that exists; nullptr otherwise.
std::shared_ptr<db::Database> openStore()
{
    if (!foundation::ensureDirectory(foundation::documentsDirectory()))
        return nullptr;
    auto database = std::make_shared<db::Database>(store::databasePath());
    if (!database->open())
        return nullptr;
    return database;
}

} // namespace

TilewiseViewController::TilewiseViewController()
{
    bindOutlet("pickerView", m_pickerView);
    bindOutlet("segName", m_segName);
    bindOutlet("segNameLoser", m_segNameLoser);
    bindOutlet("btnDice", m_btnDice);
    bindOutlet("btnRecord", m_btnRecord);
    bindOutlet("btnMenu", m_btnMenu);
    bindOutlet("btnFacebook", m_btnFacebook);
    bindOutlet("btnWind", m_btnWind);
    bindOutlet("btnRound", m_btnRound);
    bindAction("handleBtnDice:", [this](ui::Control& sender) { handleBtnDice(sender); });
    bindAction("handleBtnRecord:", [this](ui::Control& sender) { handleBtnRecord(sender); });
    bindAction("onMenuButton:", [this](ui::Control& sender) { onMenuButton(sender); });
    bindAction("handleFacebookBtn:", [this](ui::Control& sender) { handleFacebookBtn(sender); });
    bindAction("handleBtnWind", [this](ui::Control&) { handleBtnWind(); });
    bindAction("handleBtnRound", [this](ui::Control&) { handleBtnRound(); });
    bindOutlet("btnDraw", m_btnDraw);
    bindOutlet("btnFalseWin", m_btnFalseWin);
    bindOutlet("btnPaid", m_btnPaid);
    bindOutlet("btnOtherFan", m_btnOtherFan);
    bindOutlet("btnUndo", m_btnUndo);
    bindOutlet("lblRules", m_lblRules);
    bindAction("handleBtnDraw:", [this](ui::Control& sender) { handleBtnDraw(sender); });
    bindAction("handleBtnFalseWin:", [this](ui::Control& sender) { handleBtnFalseWin(sender); });
    bindAction("handleBtnPaid:", [this](ui::Control& sender) { handleBtnPaid(sender); });
    bindAction("handleBtnOtherFan:", [this](ui::Control& sender) { handleBtnOtherFan(sender); });
    bindAction("handleBtnUndo:", [this](ui::Control& sender) { handleBtnUndo(sender); });
}

TilewiseViewController::~TilewiseViewController()
{
    // The centre holds observers by address only.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string TilewiseViewController::generateUuidString() { return foundation::makeUuidString(); }

void TilewiseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    foundation::seedRandom(static_cast<unsigned>(std::time(nullptr)));
    m_scoreType = 0;
    ui::Application::shared().setIdleTimerDisabled(true);

    m_db = openStore();
    if (!m_db) {
        foundation::log("Could not open db.");
        return;
    }
    store::SchemaResult schema = store::prepareSchema(*m_db);
    m_scoreType = schema.scoreType;
    // Before the names and the halving switch are read.
    games::finishRestore(*m_db);
    store::Timestamps::seedFromStore(*m_db);

    m_numPlayers = 4;
    m_wind = m_round = m_jong = 0;
    m_gameId = generateUuidString();
    // Before anything is placed: from here on this screen lays itself out.
    if (auto screen = view())
        ui::FittedScreens::whenRefitted(*screen, [this] { layOutControlsToHeight(); });
    placePickerAndLabels();
    m_ar_pickerData.assign(static_cast<std::size_t>(m_numPlayers),
                           PickerRowList(PickerRowList::kChunk, 2 * PickerRowList::kChunk + 1));
    if (m_pickerView)
        m_pickerView->reloadAllComponents();
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(
        foundation::UserDefaults::standardUserDefaults().boolForKey(prefs::kIsDivideChiMoScoreBy2));
    if (m_btnDice)
        m_btnDice->setTitle("打骰");
    showPlayerNames();
    styleFanButtons();
    styleActionButtons();
    insertBackgroundGradient();
    layOutControlsToHeight();
    foundation::log("gened. %@", {m_gameId});
    resumeGame();
    doUpdatePickerFromSql();
    if (schema.playerNameCreated)
        writeFirstNamesSnapshot();
    showRules();
    loadBanner();
}

void TilewiseViewController::showPlayerNames()
{
    auto names = prefs::playerNames();
    m_ar_Name.assign(names.begin(), names.end());
    for (int i = 0; i < static_cast<int>(m_ar_Name.size()); ++i) {
        if (m_segName)
            m_segName->setTitle(m_ar_Name[static_cast<std::size_t>(i)], i);
        if (m_segNameLoser)
            m_segNameLoser->setTitle(m_ar_Name[static_cast<std::size_t>(i)], i);
    }
    if (m_segNameLoser)
        m_segNameLoser->setTitle("自摸", 4);
    showNamesOnWheels();
}

void TilewiseViewController::writeFirstNamesSnapshot()
{
    store::WriteGroup group(*m_db);
    store::appendNamesSnapshot(group, {m_ar_Name.at(0), m_ar_Name.at(1), m_ar_Name.at(2), m_ar_Name.at(3)});
    group.commit();
}

void TilewiseViewController::resumeGame()
{
    m_seats = games::kSeatsInNameOrder;
    db::ResultSet rs = m_db->executeQuery("SELECT * FROM score order by time desc");
    if (rs.next()) {
        m_jong = rs.intForColumn("jong");
        m_wind = rs.intForColumn("wind");
        m_round = rs.intForColumn("round");
        m_winIdx = rs.intForColumn("winIdx");
        // The game identifier is never empty, whatever a row holds.
        if (auto stored = rs.stringForColumn("gameId"); stored && !stored->empty())
            m_gameId = *stored;
        int rowLoserIdx = rs.intForColumn("loserIdx");
        int rowMultipler = rs.intForColumn("multipler");
        foundation::log("loaded. %@ %d %d %d", {m_gameId, m_winIdx, rowLoserIdx, rowMultipler});
        // A stored row outside 0-3 would index past the labels and the wind names.
        m_jong = ((m_jong % 4) + 4) % 4;
        m_wind = ((m_wind % 4) + 4) % 4;
        m_round = ((m_round % 4) + 4) % 4;
        // Replay only the advance that live play made after this row: a hand
        // the dealer did not win, a draw when the rules pass the deal. State
        // rows (fan -1) and false wins are stored as left.
        m_ruleSet = rules::ruleSetInForce(*m_db, m_gameId);
        m_seats = games::seatsInForce(*m_db, m_gameId);
        if (Common::dealPassesAfter(m_ruleSet, rowMultipler, m_winIdx, rowLoserIdx, m_jong)) {
            doIncRound();
            m_jong = games::personAt(m_seats, m_round);
        }
    } else {
        // Wheels turned by hand before the first hand keep their game.
        db::ResultSet snapshots = m_db->executeQuery("SELECT gameId FROM accuScore order by time desc");
        if (snapshots.next())
            if (auto stored = snapshots.stringForColumn("gameId"); stored && !stored->empty())
                m_gameId = *stored;
        snapshots.close();
        m_ruleSet = rules::ruleSetInForce(*m_db, m_gameId);
        m_seats = games::seatsInForce(*m_db, m_gameId);
    }
    showWindAndRound();
    rs.close();
}

void TilewiseViewController::viewDidUnload()
{
    if (m_bannerView)
        m_bannerView->removeFromSuperview();
    m_bannerView.reset();
    m_ar_pickerData.clear();
    m_ar_button.clear();
    m_ar_btnMultipler.clear();
    if (m_db)
        m_db->close();
    ui::ViewController::viewDidUnload();
}

bool TilewiseViewController::isStoreOpen() const { return m_db && m_db->isOpen() && m_numPlayers > 0; }

bool TilewiseViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}
