#include "counter/TilewiseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "scoring/Common.h"

void TilewiseViewController::doIncWind()
{
    wind = (wind + 1) % 4;
    if (m_btnWind)
        m_btnWind->setTitle(Common::intToWind(wind));
}

void TilewiseViewController::doIncRound()
{
    round = round + 1;
    if (round == 4)
        doIncWind();
    round = round % 4;
    if (m_btnRound)
        m_btnRound->setTitle(Common::intToWind(round));
    if (jong != winIdx)
        jong = (jong + 1) % 4;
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
        label->setText(Common::intToWind((i - jong + 4) % 4));
        label->setTextColor(i == jong ? ui::Color::redColor() : ui::Color::blackColor());
    }
}

void TilewiseViewController::showWindAndRound()
{
    if (m_btnWind)
        m_btnWind->setTitle(Common::intToWind(wind));
    if (m_btnRound)
        m_btnRound->setTitle(Common::intToWind(round));
    doUpdateJongLbl();
}

// The buttons' rows record state only: a restart resumes exactly what the
// button set, and neither the record list nor a rebuild takes them for hands.
// A row the store refused leaves the state as the store holds it.
void TilewiseViewController::handleBtnWind()
{
    if (!isStoreOpen())
        return;
    const int before[3] = {wind, round, jong};
    doIncWind();
    if (!saveStateRow()) {
        wind = before[0], round = before[1], jong = before[2];
        showWindAndRound();
    }
}

void TilewiseViewController::handleBtnRound()
{
    if (!isStoreOpen())
        return;
    const int before[3] = {wind, round, jong};
    winIdx = -1;
    doIncRound();
    if (!saveStateRow()) {
        wind = before[0], round = before[1], jong = before[2];
        showWindAndRound();
    }
}
