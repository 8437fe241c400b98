#include "counter/TilewiseViewController.h"

#include "app/ModelManager.h"
#include "app/PreferenceKeys.h"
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
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "scoring/Common.h"
#include "store/SchemaPreparation.h"
#include "store/StorePaths.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <ctime>

namespace {

constexpr int kChunk = 12288;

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
    bindOutlet("pickerView", pickerView);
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
    scoreType = 0;
    ui::Application::shared().setIdleTimerDisabled(true);

    db = openStore();
    if (!db) {
        foundation::log("Could not open db.");
        return;
    }
    store::SchemaResult schema = store::prepareSchema(*db);
    scoreType = schema.scoreType;
    store::Timestamps::seedFromStore(*db);

    numPlayers = 4;
    wind = round = jong = 0;
    gameId = generateUuidString();
    placePickerAndLabels();
    ar_pickerData.assign(static_cast<std::size_t>(numPlayers), PickerRowList(kChunk, 2 * kChunk + 1));
    if (pickerView)
        pickerView->reloadAllComponents();
    ModelManager::sharedWrapper().setIsDivideChiMoScoreBy2(
        foundation::UserDefaults::standardUserDefaults().boolForKey(prefs::kIsDivideChiMoScoreBy2));
    if (m_btnDice)
        m_btnDice->setTitle("打骰");
    showPlayerNames();
    styleFanButtons();
    styleActionButtons();
    insertBackgroundGradient();
    foundation::log("gened. %@", {gameId});
    resumeGame();
    doUpdatePickerFromSql();
    if (schema.playerNameCreated)
        writeFirstNamesSnapshot();
    loadBanner();
}

void TilewiseViewController::showPlayerNames()
{
    auto names = prefs::playerNames();
    ar_Name.assign(names.begin(), names.end());
    for (int i = 0; i < static_cast<int>(ar_Name.size()); ++i) {
        if (m_segName)
            m_segName->setTitle(ar_Name[static_cast<std::size_t>(i)], i);
        if (m_segNameLoser)
            m_segNameLoser->setTitle(ar_Name[static_cast<std::size_t>(i)], i);
    }
    if (m_segNameLoser)
        m_segNameLoser->setTitle("自摸", 4);
}

void TilewiseViewController::writeFirstNamesSnapshot()
{
    store::WriteGroup group(*db);
    group.run("insert into playerName (player1, player2, player3, player4, time) values (?, ?, ?, ?, ?)",
              {ar_Name.at(0), ar_Name.at(1), ar_Name.at(2), ar_Name.at(3), store::Timestamps::next()});
    group.commit();
}

void TilewiseViewController::resumeGame()
{
    db::ResultSet rs = db->executeQuery("SELECT * FROM score order by time desc");
    if (rs.next()) {
        jong = rs.intForColumn("jong");
        wind = rs.intForColumn("wind");
        round = rs.intForColumn("round");
        winIdx = rs.intForColumn("winIdx");
        // The game identifier is never empty, whatever a row holds.
        if (auto stored = rs.stringForColumn("gameId"); stored && !stored->empty())
            gameId = *stored;
        int rowLoserIdx = rs.intForColumn("loserIdx");
        int rowMultipler = rs.intForColumn("multipler");
        foundation::log("loaded. %@ %d %d %d", {gameId, winIdx, rowLoserIdx, rowMultipler});
        // A stored row outside 0-3 would index past the labels and the wind names.
        jong = ((jong % 4) + 4) % 4;
        wind = ((wind % 4) + 4) % 4;
        round = ((round % 4) + 4) % 4;
        // Replay only the advance that live play made after this row: a hand
        // the dealer did not win. State rows (fan -1) are stored as left.
        if (rowMultipler >= 0 && jong != winIdx) {
            doIncRound();
            jong = round;
        }
    } else {
        // Wheels turned by hand before the first hand keep their game.
        db::ResultSet snapshots = db->executeQuery("SELECT gameId FROM accuScore order by time desc");
        if (snapshots.next())
            if (auto stored = snapshots.stringForColumn("gameId"); stored && !stored->empty())
                gameId = *stored;
        snapshots.close();
    }
    showWindAndRound();
    rs.close();
}

void TilewiseViewController::viewDidUnload()
{
    if (bannerView_)
        bannerView_->removeFromSuperview();
    bannerView_.reset();
    ar_pickerData.clear();
    ar_button.clear();
    ar_btnMultipler.clear();
    if (db)
        db->close();
    ui::ViewController::viewDidUnload();
}

bool TilewiseViewController::isStoreOpen() const { return db && db->isOpen() && numPlayers > 0; }

bool TilewiseViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}
