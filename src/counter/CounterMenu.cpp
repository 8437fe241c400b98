#include "counter/TilewiseViewController.h"

// Menu, reset and dice: placeholder until the menu lands.
void TilewiseViewController::onMenuButton(ui::Control&) {}
void TilewiseViewController::clickedButtonAtIndex(ui::ActionSheet&, int) {}
void TilewiseViewController::handleBtnReset() {}
void TilewiseViewController::doReset() {}
int TilewiseViewController::rollDice() { return 1; }
void TilewiseViewController::handleBtnDice(ui::Control&) {}
