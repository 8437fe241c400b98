#include "counter/TilewiseViewController.h"

// Settings hand-over: placeholder until the settings screen lands.
void TilewiseViewController::handleBtnSettings() {}
void TilewiseViewController::doUpdateSettingFromSettingView() {}
