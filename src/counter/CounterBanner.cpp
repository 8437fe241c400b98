#include "counter/TilewiseViewController.h"

#include "ads/BuildSettings.h"
#include "platform/ads/BannerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"

// Along the bottom edge, one point lower than flush, at the standard
// banner's own width rather than the view's.
void TilewiseViewController::loadBanner()
{
    double height = view()->frame().height();
    ui::Size size = ads::standardBannerSize();
    m_bannerView = ads::BannerView::create(ui::Rect(0, height - size.height + 1, size.width, size.height));
    // It stays along the bottom edge when the display grows or shrinks.
    m_bannerView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    m_bannerView->setAdUnitID(BuildSettings::adUnitID());
    m_bannerView->setRootViewController(this);
    view()->addSubview(m_bannerView);
    m_bannerView->loadRequest(ads::AdRequest::request());
}

void TilewiseViewController::handleFacebookBtn(ui::Control& sender)
{
    ui::Application::shared().openURL(BuildSettings::likePageURL());
    sender.resignFirstResponder();
}
