/*
 * Shows the evening's results as a table of two sections, people first and payments second.
 * viewDidLoad values the evening once and turns it into two lists of finished text lines; the
 * table's data source methods then only read those lists and the stored evening. layOut places the
 * button, title and table by hand, and runs again whenever the view is refitted. It needs the
 * lines to be built first, because their number decides the row height on a wide view.
 */
#include "games/EveningViewController.h"

#include "platform/foundation/Date.h"
#include "platform/ui/Button.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace games {

namespace {

// With no stake the amount is a count of points, so it is shown as one; otherwise it is cents for
// formatMoney.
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
    // Valued once at the time given to the constructor, so later layouts and table reloads show
    // the same figures.
    m_evening = valueEvening(database(), game(), m_now);
    const Evening& e = m_evening;
    for (const EveningPerson& person : e.people) {
        std::string line = person.name + "　" + pointsText(person.points);
        if (e.stake != kNoStake)
            line += "　" + formatMoney(person.amount);
        m_personLines.push_back(line);
    }
    // A sum other than zero has no transfers to list, so a single line gives the difference and
    // tells the player to undo the manual adjustment first.
    if (e.sum != 0) {
        m_transferLines.push_back("總分相差 " + pointsText(e.sum) + "，未能結算：請先在結算取消手動調整");
    } else {
        // The from and to of a transfer are indexes into the evening's people, not seats.
        for (const Transfer& t : e.transfers)
            m_transferLines.push_back(e.people[static_cast<std::size_t>(t.from)].name + " → " +
                                      e.people[static_cast<std::size_t>(t.to)].name + " " +
                                      amountText(t.amount, e.stake));
        // The section keeps at least one row: either there are no people tonight, or everyone is
        // already even.
        if (m_transferLines.empty())
            m_transferLines.push_back(e.people.empty() ? "今晚未有牌局" : "不用找數");
    }
    ui::FittedScreens::whenRefitted(*view(), [this] { layOut(); });
    // Laid out once here for the first showing, after both lists are filled; the callback covers
    // later size changes.
    layOut();
    if (m_tvEvening)
        m_tvEvening->reloadData();
}

// Works in two passes, since the button's place fixes the right or bottom edge left for the table.
// On a view 800 by 360 with a button 80 by 44, the button lands at x 704, y 308, and the table may
// reach x 688. Upright, the table ends 6 above the button instead.
void EveningViewController::layOut()
{
    constexpr double kListTop = 42;
    constexpr double kRowHeight = 44;
    constexpr double kMargin = 8;
    const ui::Rect bounds = view()->bounds();
    const bool sideways = bounds.width() > bounds.height();
    double listRight = bounds.width();
    double listBottom = bounds.height();
    for (const auto& child : view()->subviews()) {
        auto button = std::dynamic_pointer_cast<ui::Button>(child);
        if (!button)
            continue;
        ui::Rect frame = button->frame();
        frame.origin.x = sideways ? bounds.width() - 2 * kMargin - frame.width() : 4;
        frame.origin.y = bounds.height() - kMargin - frame.height();
        button->setFrame(frame);
        if (sideways)
            listRight = frame.x() - 2 * kMargin;
        else
            listBottom = frame.y() - 6;
    }
    // Sideways the button stands beside the table, so the table runs down to the bottom margin.
    if (sideways)
        listBottom -= kMargin;
    for (const auto& child : view()->subviews()) {
        if (child == m_tvEvening || std::dynamic_pointer_cast<ui::Button>(child))
            continue;
        // The title.
        ui::Rect frame = child->frame();
        // Only the horizontal place changes; the height from the top stays as the layout gave it.
        frame.origin.x = (bounds.width() - frame.width()) / 2;
        child->setFrame(frame);
    }
    if (!m_tvEvening)
        return;
    const double left = sideways ? 2 * kMargin : 0;
    m_tvEvening->setFrame(ui::Rect(left, kListTop, listRight - left, listBottom - kListTop));
    const double rows = static_cast<double>(m_personLines.size() + m_transferLines.size());
    double height = kRowHeight;
    // Not tapped, so a row may be lower than a finger's height.
    if (sideways && rows > 0)
        height = std::clamp((listBottom - kListTop - 2 * m_tvEvening->sectionHeaderHeight()) / rows, 32.0, kRowHeight);
    m_tvEvening->setRowHeight(height);
}

std::string EveningViewController::gamesLine() const
{
    // The game in play is not part of finishedGames, so it is added here and named in the suffix
    // below.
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
    // Font, line count and selection style are the same for every row, so they are set once when a
    // cell is made; a reused cell only gets new text.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "EveningLine");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
        // Long names wrap rather than cut the amount off.
        cell->textLabel()->setNumberOfLines(2);
    }
    // Both sections share one kind of cell and differ only in the list they read, the same split
    // as in numberOfRowsInSection.
    const auto& lines = indexPath.section == 0 ? m_personLines : m_transferLines;
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < lines.size())
        cell->textLabel()->setText(lines[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

} // namespace games
