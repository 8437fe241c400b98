#pragma once

#include "games/Archive.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace db {
class Database;
}
namespace ui {
class Control;
class Label;
}

namespace games {

// A screen of the games kept, laid over the screen that opened it. It borrows
// the store's connection, shows one game (the current one or a finished one)
// and opens at most one screen of its own above it.
class GameScreen : public ui::ViewController {
public:
    GameScreen(std::string layoutName, std::shared_ptr<db::Database> db, GameSummary game);
    ~GameScreen() override;

    const GameSummary& game() const { return m_game; }
    // The screen opened last from this one, if any.
    const std::shared_ptr<GameScreen>& child() const { return m_child; }

    // Lays `screen` over this one and keeps it until the next opening.
    void open(std::shared_ptr<GameScreen> screen);
    void btnReturn(ui::Control& sender);
    // 匯出: hands the game's hands to the player as a CSV file.
    void btnExport(ui::Control& sender);

protected:
    db::Database& database() { return *m_db; }
    const std::shared_ptr<db::Database>& sharedDatabase() const { return m_db; }
    GameSummary& mutableGame() { return m_game; }
    // The label of the layout carrying `tag`; nullptr when it has none.
    std::shared_ptr<ui::Label> labelWithTag(int tag);

private:
    // The counter screen's connection: it opens and closes it.
    std::shared_ptr<db::Database> m_db;
    GameSummary m_game;
    std::shared_ptr<GameScreen> m_child;
};

// The way a game's points and money read on every screen: "+16點", "-8點".
std::string pointsText(long long points);

// Lays a screen over `host` and keeps it in `holder` until the next opening.
void present(std::shared_ptr<GameScreen> screen, ui::View& host, std::shared_ptr<GameScreen>& holder);

} // namespace games
