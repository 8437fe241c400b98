#pragma once

#include "platform/ads/AdRequest.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ads {

// 320 x 50 points.
ui::Size standardBannerSize();

// Stands in for an advertising library. With no ad service to reach, a
// loaded banner is a house banner of our own: the app's name and a one-line
// promise. It never loads code or content from another origin.
class BannerView : public ui::View {
public:
    static std::shared_ptr<BannerView> create(ui::Rect frame);
    std::string_view className() const override { return "BannerView"; }

    const std::string& adUnitID() const { return m_adUnitID; }
    void setAdUnitID(std::string adUnitID);
    // Non-owning: the controller outlives its banner.
    ui::ViewController* rootViewController() const { return m_rootViewController; }
    void setRootViewController(ui::ViewController* controller) { m_rootViewController = controller; }

    void loadRequest(const AdRequest& request);
    bool isLoaded() const { return m_headline != nullptr; }
    std::string headline() const;
    std::string promise() const;

private:
    using ui::View::View;

    std::string m_adUnitID;
    ui::ViewController* m_rootViewController = nullptr;
    std::shared_ptr<ui::Label> m_headline;
    std::shared_ptr<ui::Label> m_promise;
};

} // namespace ads
