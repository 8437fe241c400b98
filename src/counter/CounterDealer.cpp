#include "counter/TilewiseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "scoring/Common.h"

void TilewiseViewController::doIncWind()
{
    m_wind = (m_wind + 1) % 4;
    if (m_btnWind)
        m_btnWind->setTitle(Common::intToWind(m_wind));
}

void TilewiseViewController::doIncRound()
{
    m_round = m_round + 1;
    if (m_round == 4)
        doIncWind();
    m_round = m_round % 4;
    if (m_btnRound)
        m_btnRound->setTitle(Common::intToWind(m_round));
    if (m_jong != m_winIdx)
        m_jong = (m_jong + 1) % 4;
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
        label->setText(Common::intToWind((i - m_jong + 4) % 4));
        label->setTextColor(i == m_jong ? ui::Color::redColor() : ui::Color::blackColor());
    }
}

void TilewiseViewController::showWindAndRound()
{
    if (m_btnWind)
        m_btnWind->setTitle(Common::intToWind(m_wind));
    if (m_btnRound)
        m_btnRound->setTitle(Common::intToWind(m_round));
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
