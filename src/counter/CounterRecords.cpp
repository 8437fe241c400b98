#include "counter/TilewiseViewController.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "records/RecordViewControlClass.h"

void TilewiseViewController::doGotoRecordView()
{
    recordViewControlClass = std::make_shared<RecordViewControlClass>();
    recordViewControlClass->presetPointer(gameId, db, this, scoreType);
    auto listView = recordViewControlClass->view();
    listView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                  ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    view()->addSubview(listView);
}

void TilewiseViewController::handleBtnRecord(ui::Control& sender)
{
    doGotoRecordView();
    sender.resignFirstResponder();
}
