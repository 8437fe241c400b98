#include "games/EveningViewController.h"

#include "platform/foundation/Date.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace games {

namespace {

std::string amountText(std::int64_t amount, int stake)
{
    return stake == kNoStake ? std::to_string(amount) + "點" : formatMoney(amount);
}

} // namespace

EveningViewController::EveningViewController(std::shared_ptr<db::Database> db, GameSummary inPlay, double now)
    : GameScreen("EveningView", std::move(db), std::move(inPlay)), m_now(now)
{
    bindOutlet("tvEvening", m_tvEvening);
}

EveningViewController::~EveningViewController() = default;

void EveningViewController::viewDidLoad()
{
    GameScreen::viewDidLoad();
    m_evening = valueEvening(database(), game(), m_now);
    const Evening& e = m_evening;
    for (const EveningPerson& person : e.people) {
        std::string line = person.name + "　" + pointsText(person.points);
        if (e.stake != kNoStake)
            line += "　" + formatMoney(person.amount);
        m_personLines.push_back(line);
    }
    if (e.sum != 0) {
        m_transferLines.push_back("總分相差 " + pointsText(e.sum) + "，未能結算：請先在結算取消手動調整");
    } else {
        for (const Transfer& t : e.transfers)
            m_transferLines.push_back(e.people[static_cast<std::size_t>(t.from)].name + " → " +
                                      e.people[static_cast<std::size_t>(t.to)].name + " " +
                                      amountText(t.amount, e.stake));
        if (m_transferLines.empty())
            m_transferLines.push_back(e.people.empty() ? "今晚未有牌局" : "不用找數");
    }
    if (m_tvEvening)
        m_tvEvening->reloadData();
}

std::string EveningViewController::gamesLine() const
{
    const int count = m_evening.finishedGames + (m_evening.inPlay ? 1 : 0);
    std::string line = foundation::formatLocalTime(m_evening.since, "M/d HH:mm") + " 起 · 共 " + std::to_string(count) +
                       " 局";
    if (m_evening.inPlay)
        line += "（含進行中）";
    return line;
}

std::string EveningViewController::transfersHeader() const
{
    return m_evening.stake == kNoStake ? "找數（未定每點金額，以點數計）" : "找數（每點 " + formatStake(m_evening.stake) + "）";
}

int EveningViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int EveningViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    return static_cast<int>(section == 0 ? m_personLines.size() : m_transferLines.size());
}

std::optional<std::string> EveningViewController::titleForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? gamesLine() : transfersHeader();
}

std::shared_ptr<ui::TableViewCell> EveningViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("EveningLine");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "EveningLine");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
        // Long names wrap rather than cut the amount off.
        cell->textLabel()->setNumberOfLines(2);
    }
    const auto& lines = indexPath.section == 0 ? m_personLines : m_transferLines;
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < lines.size())
        cell->textLabel()->setText(lines[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

} // namespace games
