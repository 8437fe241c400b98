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
    bannerView_ = ads::BannerView::create(ui::Rect(0, height - size.height + 1, size.width, size.height));
    bannerView_->setAdUnitID(BuildSettings::adUnitID());
    bannerView_->setRootViewController(this);
    view()->addSubview(bannerView_);
    bannerView_->loadRequest(ads::AdRequest::request());
}

void TilewiseViewController::handleFacebookBtn(ui::Control& sender)
{
    ui::Application::shared().openURL(BuildSettings::likePageURL());
    sender.resignFirstResponder();
}
