#include "support/CounterFixture.h"

#include "app/Tilewise.h"
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "store/Timestamps.h"
#include "support/CrashDriver.h"
#include "support/ResetApplication.h"

#include <algorithm>
#include <vector>

CounterFixture::CounterFixture()
{
    store::Timestamps::resetForTesting();
    resetApplication();
}

CounterFixture::~CounterFixture()
{
    if (m_database)
        m_database->close();
    m_launched = {};
    resetApplication();
}

void CounterFixture::launch()
{
    m_launched = {};
    resetApplication();
    foundation::UserDefaults::resetStandardUserDefaults();
    auto& registry = ui::ClassRegistry::shared();
    registry.clear();
    registry.registerClass<Tilewise>("Tilewise");
    registry.registerClass<TilewiseViewController>("TilewiseViewController");
    m_launched = ui::launchApplication("MainWindow");
    ASSERT_TRUE(m_launched.delegate) << "the main layout did not launch";
    ASSERT_TRUE(m_launched.rootViewController);
}

void CounterFixture::relaunch()
{
    if (m_launched.delegate)
        m_driver.terminate();
    launch();
}

void CounterFixture::quit()
{
    if (m_launched.delegate)
        m_driver.terminate();
    m_launched = {};
    resetApplication();
    if (m_database)
        m_database->close();
    m_database.reset();
}

void CounterFixture::reloadView()
{
    counter().unloadView();
    counter().view();
}

TilewiseViewController& CounterFixture::counter()
{
    return dynamic_cast<TilewiseViewController&>(*m_launched.rootViewController);
}

Tilewise& CounterFixture::delegate() { return dynamic_cast<Tilewise&>(*m_launched.delegate); }

ui::Button& CounterFixture::fanButton(int fan)
{
    return dynamic_cast<ui::Button&>(*counter().view()->viewWithTag(fan));
}

bool CounterFixture::playHand(int winner, int loser, int fan, bool confirm)
{
    m_driver.chooseSegment(*counter().segName(), winner);
    m_driver.chooseSegment(*counter().segNameLoser(), loser);
    m_driver.tap(fanButton(fan));
    auto alert = m_driver.currentAlert();
    if (!alert || alert->title() != "點數")
        return false;
    m_driver.answerAlert(confirm ? "確定" : "取消點數");
    return true;
}

bool CounterFixture::changeSeats(std::array<int, 3> eastSouthWest)
{
    if (!m_driver.tap(*counter().btnMenu()) || !m_driver.chooseActionSheetItem("換位") ||
        !m_driver.chooseActionSheetItem("自己揀位"))
        return false;
    std::vector<int> unseated {0, 1, 2, 3};
    for (int person : eastSouthWest) {
        auto at = std::find(unseated.begin(), unseated.end(), person);
        if (at == unseated.end() || !m_driver.chooseActionSheetItem(static_cast<int>(at - unseated.begin())))
            return false;
        unseated.erase(at);
    }
    auto alert = m_driver.currentAlert();
    return alert && alert->title() == "換位" && m_driver.answerAlert("確定");
}

std::array<int, 4> CounterFixture::totals()
{
    auto& c = counter();
    return {c.getScore(0), c.getScore(1), c.getScore(2), c.getScore(3)};
}

db::Database& CounterFixture::database()
{
    if (!m_database) {
        m_database = std::make_shared<db::Database>(m_documents.file("mahjong.db"));
        m_database->open();
    }
    return *m_database;
}

int CounterFixture::countRows(const std::string& sql)
{
    db::ResultSet rs = database().executeQuery(sql);
    int n = rs.next() ? rs.intForColumn("n") : -1;
    rs.close();
    return n;
}

std::optional<std::array<int, 4>> CounterFixture::newestSnapshotTotals()
{
    db::ResultSet rs = database().executeQuery("SELECT * FROM accuScore order by time desc");
    std::optional<std::array<int, 4>> totals;
    if (rs.next())
        totals = std::array<int, 4> {rs.intForColumn("player1"), rs.intForColumn("player2"),
                                     rs.intForColumn("player3"), rs.intForColumn("player4")};
    rs.close();
    return totals;
}

SettingViewController& CounterFixture::openSettings()
{
    EXPECT_TRUE(driver().tap(*counter().btnMenu()));
    EXPECT_TRUE(driver().chooseActionSheetItem("設定"));
    return *counter().settingViewController();
}

bool CounterFixture::tapAction(ui::ViewController& screen, const std::string& action)
{
    auto control = CrashDriver::controlWithAction(*screen.view(), action);
    return control && driver().tap(*control);
}
