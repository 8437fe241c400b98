#include "counter/TilewiseViewController.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "records/RecordViewControlClass.h"

void TilewiseViewController::doGotoRecordView()
{
    m_recordViewControlClass = std::make_shared<RecordViewControlClass>();
    m_recordViewControlClass->presetPointer(m_gameId, m_db, this, m_scoreType);
    auto listView = m_recordViewControlClass->view();
    listView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                  ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    view()->addSubview(listView);
}

store::DealState TilewiseViewController::stateInForce() const { return {m_jong, m_wind, m_round}; }

void TilewiseViewController::storeChanged()
{
    doUpdatePickerFromSql();
    showRules();
}

void TilewiseViewController::handleBtnRecord(ui::Control& sender)
{
    doGotoRecordView();
    sender.resignFirstResponder();
}
