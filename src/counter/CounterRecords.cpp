#include "counter/TilewiseViewController.h"

// Record history hand-over: placeholder until the record list lands.
void TilewiseViewController::doGotoRecordView() {}
void TilewiseViewController::handleBtnRecord(ui::Control&) {}
