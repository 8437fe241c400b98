#include "counter/TilewiseViewController.h"

#include "games/EveningViewController.h"
#include "games/Seating.h"
#include "games/Stake.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Random.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "scoring/Common.h"
#include "store/StoreRows.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <algorithm>

// A 換位 moves people, never their points: each keeps their player index,
// and with it their column, their total and the hands they played. What
// moves is the order of the deal. The deal stays at the seat that holds it,
// so whoever takes 東 there deals the next hand, and the wind and the hand of
// the wind go on as they were: a table that changes seats as a wind ends
// starts the new wind with its 東 dealing, as it would on drawing the winds.
namespace {

constexpr const char* kSeatTitle = "換位";
constexpr const char* kDrawItem = "抽位（隨機抽風位）";
constexpr const char* kPickItem = "自己揀位";
constexpr const char* kNewEveningTitle = "新的一晚";

// The first wind, from 東, that nobody has taken yet; 4 when all are taken.
int nextFreeWind(const std::array<int, 4>& winds)
{
    int wind = 0;
    while (wind < 4 && std::find(winds.begin(), winds.end(), wind) != winds.end())
        ++wind;
    return wind;
}

} // namespace

void TilewiseViewController::handleBtnSeats()
{
    if (!isStoreOpen())
        return;
    auto sheet = ui::ActionSheet::create(kSeatTitle, this, std::string("取消"), std::nullopt, {kDrawItem, kPickItem});
    sheet->setTag(kSeatSheet);
    sheet->showInView(*view());
}

void TilewiseViewController::chooseSeatMethod(const std::string& item)
{
    m_pendingWinds = {-1, -1, -1, -1};
    if (item == kDrawItem) {
        m_pendingWinds = games::drawnWinds([](int n) { return static_cast<int>(foundation::randomValue() % n); });
        confirmSeats();
    } else if (item == kPickItem) {
        askSeatPick();
    }
}

// One wind after another, from 東: the players still without a seat.
void TilewiseViewController::askSeatPick()
{
    const int wind = nextFreeWind(m_pendingWinds);
    m_seatChoices.clear();
    std::vector<std::string> names;
    const auto shown = playerNames();
    for (int person = 0; person < 4; ++person)
        if (m_pendingWinds[static_cast<std::size_t>(person)] < 0) {
            m_seatChoices.push_back(person);
            names.push_back(shown[static_cast<std::size_t>(person)]);
        }
    if (m_seatChoices.size() == 1) {
        m_pendingWinds[static_cast<std::size_t>(m_seatChoices.front())] = wind;
        confirmSeats();
        return;
    }
    const std::string title = std::string("邊個坐") + Common::intToWind(wind) + (wind == 0 ? "（坐莊）？" : "？");
    auto sheet = ui::ActionSheet::create(title, this, std::string("取消"), std::nullopt, names);
    sheet->setTag(kSeatPickSheet);
    sheet->showInView(*view());
}

// By the button's place, not its title: two players may share a name.
void TilewiseViewController::pickSeat(int buttonIndex)
{
    if (buttonIndex < 0 || static_cast<std::size_t>(buttonIndex) >= m_seatChoices.size())
        return;
    m_pendingWinds[static_cast<std::size_t>(m_seatChoices[static_cast<std::size_t>(buttonIndex)])] =
        nextFreeWind(m_pendingWinds);
    askSeatPick();
}

void TilewiseViewController::confirmSeats()
{
    games::SeatChange change;
    if (!games::seatsForWinds(m_pendingWinds, m_seats[static_cast<std::size_t>(m_jong)], change))
        return;
    const std::string message = games::seatAmounts(playerNames(), change) + "。" +
                                "東位坐莊，各人分數跟人走，下一局起以新位置入分。";
    showPrompt(ui::AlertView::create(kSeatTitle, message, this, "取消", std::string("確定")), kSeatPrompt);
}

// One write group: the seating, and a state row with the dealer it makes, so
// a restart resumes the deal at the new seats.
void TilewiseViewController::doChangeSeats()
{
    games::SeatChange change;
    if (!isStoreOpen() || !games::seatsForWinds(m_pendingWinds, m_seats[static_cast<std::size_t>(m_jong)], change))
        return;
    change.time = store::Timestamps::next();
    store::WriteGroup group(*m_db);
    games::appendSeatChange(group, m_gameId, change);
    store::appendStateRow(group, m_gameId, {change.jong, m_wind, m_round});
    if (group.commit()) {
        m_seats = change.seats;
        m_jong = change.jong;
    }
    m_pendingWinds = {-1, -1, -1, -1};
    showWindAndRound();
    showRules();
}

// The seating before the change comes back; the deal stays at its seat.
void TilewiseViewController::undoSeatChange()
{
    const std::vector<games::SeatChange> changes = games::readSeatChanges(*m_db, "seatChange", m_gameId);
    if (changes.empty() || changes.back().time != m_undoTime)
        return;
    const games::Seats before = changes.size() > 1 ? changes[changes.size() - 2].seats : games::kSeatsInNameOrder;
    const int dealer = games::personAt(before, m_seats[static_cast<std::size_t>(m_jong)]);
    store::WriteGroup group(*m_db);
    games::appendSeatChangeRemoved(group, m_gameId, m_undoTime);
    store::appendStateRow(group, m_gameId, {dealer, m_wind, m_round});
    if (group.commit()) {
        m_seats = before;
        m_jong = dealer;
    }
    showWindAndRound();
    showRules();
}

void TilewiseViewController::handleBtnEvening()
{
    if (!isStoreOpen())
        return;
    const auto names = playerNames();
    auto inPlay = games::currentGame(*m_db, m_gameId, names, m_scoreType, games::currentStake(*m_db, m_gameId));
    games::present(std::make_shared<games::EveningViewController>(m_db, inPlay, foundation::dateNow()), *view(),
                   m_gameScreen);
}

void TilewiseViewController::handleBtnNewEvening()
{
    showPrompt(ui::AlertView::create(kNewEveningTitle, "由現在起計今晚的牌局？之前完成的牌局不再計入「今晚」。", this,
                                     "取消", std::string("確定")),
               kNewEveningPrompt);
}
