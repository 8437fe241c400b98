#include "counter/TilewiseViewController.h"

#include "games/Seating.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "scoring/Common.h"

namespace {

// A lone "東" says nothing to a screen reader; its name says which it is.
void showWind(const std::shared_ptr<ui::Button>& button, const char* name, int wind)
{
    if (!button)
        return;
    button->setTitle(Common::intToWind(wind));
    button->setAccessibilityLabel(std::string(name) + " " + Common::intToWind(wind));
}

} // namespace

// Under a dark colour scheme the wheels turn dark and the marks light.
ui::Color TilewiseViewController::dealerMarkColor()
{
    return ui::Color::colorWithRed(0xc0 / 255.0, 0, 0, 1)
        .withDark(ui::Color::colorWithRed(1, 0x7b / 255.0, 0x7b / 255.0, 1));
}

ui::Color TilewiseViewController::seatMarkColor()
{
    return ui::Color::blackColor().withDark(ui::Color::colorWithRed(0xf2 / 255.0, 0xf2 / 255.0, 0xf2 / 255.0, 1));
}

void TilewiseViewController::doIncWind()
{
    m_wind = (m_wind + 1) % 4;
    showWind(m_btnWind, "圈風", m_wind);
}

void TilewiseViewController::doIncRound()
{
    m_round = m_round + 1;
    if (m_round == 4)
        doIncWind();
    m_round = m_round % 4;
    showWind(m_btnRound, "局", m_round);
    // The deal passes to the next seat, which after a 換位 need not be the next name.
    if (m_jong != m_winIdx)
        m_jong = games::seatedAfter(m_seats, m_jong);
    doUpdateJongLbl();
}

void TilewiseViewController::doUpdateJongLbl()
{
    if (!isViewLoaded())
        return;
    for (int i = 0; i < 4; ++i) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(1000 + i));
        if (!label)
            continue;
        label->setText(Common::intToWind(games::seatWind(m_seats, i, m_jong)));
        label->setTextColor(i == m_jong ? dealerMarkColor() : seatMarkColor());
    }
}

void TilewiseViewController::showWindAndRound()
{
    showWind(m_btnWind, "圈風", m_wind);
    showWind(m_btnRound, "局", m_round);
    doUpdateJongLbl();
}

// The buttons' rows record state only: a restart resumes exactly what the
// button set, and neither the record list nor a rebuild takes them for hands.
// A row the store refused leaves the state as the store holds it.
void TilewiseViewController::handleBtnWind()
{
    if (!isStoreOpen())
        return;
    const int before[3] = {m_wind, m_round, m_jong};
    doIncWind();
    if (!saveStateRow()) {
        m_wind = before[0], m_round = before[1], m_jong = before[2];
        showWindAndRound();
    }
}

void TilewiseViewController::handleBtnRound()
{
    if (!isStoreOpen())
        return;
    const int before[3] = {m_wind, m_round, m_jong};
    m_winIdx = -1;
    doIncRound();
    if (!saveStateRow()) {
        m_wind = before[0], m_round = before[1], m_jong = before[2];
        showWindAndRound();
    }
}
