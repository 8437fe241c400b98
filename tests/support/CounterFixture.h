#pragma once

#include "platform/backend/HeadlessDriver.h"
#include "platform/ui/ApplicationMain.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace db {
class Database;
}
namespace ui {
class Button;
class ViewController;
}
class SettingViewController;
class Tilewise;
class TilewiseViewController;

// The whole app, launched headless from the main layout on a documents
// directory of the test's own. Nothing is launched until launch(), so a test
// may write the store or the preferences first.
class CounterFixture : public ::testing::Test {
protected:
    CounterFixture();
    ~CounterFixture() override;

    // A fresh process start on the current documents: preferences read
    // again, a new delegate, window and counter screen.
    void launch();
    // Ends the running app as the platform would (it flushes its
    // preferences), then launch().
    void relaunch();
    // Ends the running app and closes the test's own connection, so that
    // nothing holds the store (to change its file, say).
    void quit();
    // The platform's memory-warning unload of the counter view, then its load.
    void reloadView();

    TempDocuments& documents() { return m_documents; }
    backend::HeadlessDriver& driver() { return m_driver; }
    TilewiseViewController& counter();
    Tilewise& delegate();
    const ui::LaunchedApplication& launched() const { return m_launched; }

    // Chooses winner and loser (4: self-draw), taps the fan button and, when
    // an alert asks, answers "確定" or "取消點數". True when the alert asked.
    bool playHand(int winner, int loser, int fan, bool confirm = true);
    ui::Button& fanButton(int fan);
    // 換位 from the menu by choosing: the players who take 東, 南 and 西 (the
    // last one takes 北), confirmed with "確定". True when it was asked and answered.
    bool changeSeats(std::array<int, 3> eastSouthWest);
    std::array<int, 4> totals();
    // The settings screen, opened from the menu as a player does.
    SettingViewController& openSettings();
    // Taps the control of that screen wired to the action; false without one.
    bool tapAction(ui::ViewController& screen, const std::string& action);

    // A connection of the test's own to "mahjong.db", opened on first use.
    db::Database& database();
    // The integer of the first column named "n" of the first row; -1 without a row.
    int countRows(const std::string& sql);
    // The newest accuScore row of any game; nullopt without one.
    std::optional<std::array<int, 4>> newestSnapshotTotals();

private:
    TempDocuments m_documents;
    backend::HeadlessDriver m_driver;
    ui::LaunchedApplication m_launched;
    std::shared_ptr<db::Database> m_database;
};
