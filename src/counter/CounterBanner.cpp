#include "counter/TilewiseViewController.h"

// Banner and social links: placeholder until the banner lands.
void TilewiseViewController::loadBanner() {}
void TilewiseViewController::handleFacebookBtn(ui::Control&) {}
