#include "platform/ads/BannerView.h"

#include "platform/ui/Label.h"

namespace ads {

namespace {

const char* const houseHeadline = "Tilewise";
const char* const housePromise = "每一局的分數，都留在你的手機上。";

} // namespace

ui::Size standardBannerSize() { return ui::Size{320, 50}; }

std::shared_ptr<BannerView> BannerView::create(ui::Rect frame)
{
    std::shared_ptr<BannerView> banner(new BannerView(frame));
    banner->setBackgroundColor(ui::Color::colorWithRed(0.11, 0.30, 0.18, 1));
    return banner;
}

void BannerView::setAdUnitID(std::string adUnitID) { m_adUnitID = std::move(adUnitID); }

// No ad service is reachable, so every request is answered with our own
// banner, drawn from texts in this file: nothing comes from another origin.
void BannerView::loadRequest(const AdRequest& request)
{
    if (isLoaded())
        return;
    double width = frame().width();
    m_headline = ui::Label::create(ui::Rect(10, 5, width - 20, 20));
    m_headline->setText(houseHeadline);
    m_headline->setFont(ui::Font::boldSystemFontOfSize(16));
    m_headline->setTextColor(ui::Color::whiteColor());
    m_promise = ui::Label::create(ui::Rect(10, 26, width - 20, 18));
    m_promise->setText(housePromise);
    m_promise->setFont(ui::Font::systemFontOfSize(12));
    m_promise->setTextColor(ui::Color::colorWithRed(0.85, 0.93, 0.87, 1));
    addSubview(m_headline);
    addSubview(m_promise);
}

std::string BannerView::headline() const { return m_headline ? m_headline->text() : std::string(); }
std::string BannerView::promise() const { return m_promise ? m_promise->text() : std::string(); }

} // namespace ads
