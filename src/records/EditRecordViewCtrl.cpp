#include "records/EditRecordViewCtrl.h"

#include "app/ModelManager.h"
#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "records/RecordNames.h"
#include "records/RecordViewControlClass.h"
#include "records/RecordsDelegate.h"
#include "scoring/Common.h"
#include "store/RebuiltSnapshot.h"
#include "store/RuleStore.h"
#include "store/StoreRows.h"
#include "store/WriteGroup.h"

#include <algorithm>

namespace {

constexpr const char* kCorrectionTitle = "點數修改";
constexpr const char* kDeletionTitle = "刪除點數";

} // namespace

EditRecordViewCtrl::EditRecordViewCtrl()
    : ui::ViewController("EditRecordViewCtrl")
{
    bindOutlet("lblLine1", m_lblLine1);
    bindOutlet("lblLine2", m_lblLine2);
    bindOutlet("segName", m_segName);
    bindOutlet("segNameLoser", m_segNameLoser);
    bindAction("btnReturn:", [this](ui::Control& sender) { btnReturn(sender); });
    answerBackWith({"btnReturn:"});
    bindAction("btnDelete:", [this](ui::Control& sender) { btnDelete(sender); });
    bindOutlet("segKind", m_segKind);
    bindAction("handleKindChanged:", [this](ui::Control& sender) { handleKindChanged(sender); });
}

EditRecordViewCtrl::~EditRecordViewCtrl() = default;

void EditRecordViewCtrl::presetPointer(std::string gameId_, std::shared_ptr<db::Database> db_,
                                       RecordViewControlClass* recordViewControlClass_,
                                       RecordsDelegate* tilewiseViewController_)
{
    gameId = std::move(gameId_);
    db = std::move(db_);
    recordViewControlClass = recordViewControlClass_;
    tilewiseViewController = tilewiseViewController_;
}

void EditRecordViewCtrl::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto root = view();
    for (int tag = 1; tag <= 12; ++tag) {
        if (auto button = std::dynamic_pointer_cast<ui::Control>(root->viewWithTag(tag)))
            button->addTarget(ui::ControlEvent::TouchUpInside, "btnMultiplerClicked:",
                              [this](ui::Control& sender) { btnMultiplerClicked(sender); });
    }
    ui::FittedScreens::whenRefitted(*root, [this] { layOut(); });
    m_placed.record(*root);
    layOut();
}

void EditRecordViewCtrl::layOut()
{
    // The layout's rows: the fans from 182, the kind from 330, the buttons
    // from 406.
    constexpr double kFansTop = 182;
    constexpr double kKindTop = 330;
    constexpr double kButtonsTop = 400;
    const ui::Rect bounds = view()->bounds();
    const bool sideways = bounds.width() > bounds.height();
    const double column = 320;
    const double left = sideways ? std::max(0.0, (bounds.width() - 2 * column) / 2) : 0;
    const double right = std::min(left + column, bounds.width() - column);
    m_placed.each(bounds, [&](ui::View& child, ui::Point layout, ui::Point origin, bool) {
        if (sideways) {
            if (layout.y >= kButtonsTop) {
                origin.x += right;
                origin.y = bounds.height() - 8 - child.frame().height();
            } else if (layout.y >= kKindTop) {
                origin.x += left;
                origin.y += kFansTop - kKindTop;
            } else if (layout.y >= kFansTop) {
                origin.x += right;
                origin.y += 8 - kFansTop;
            } else {
                origin.x += left;
            }
        }
        child.setFrame(ui::Rect(origin, child.frame().size));
    });
}

void EditRecordViewCtrl::viewDidUnload()
{
    ui::ViewController::viewDidUnload();
    db.reset();
}

void EditRecordViewCtrl::presetInfo(const std::string& line1, const std::string& line2, double keyTime,
                                    const std::vector<std::string>& playerNames)
{
    arPlayerName = playerNames;
    for (int i = 0; i < 4; ++i) {
        std::string name = records::playerNameAt(arPlayerName, i);
        if (m_segName)
            m_segName->setTitle(name, i);
        if (m_segNameLoser)
            m_segNameLoser->setTitle(name, i);
    }
    if (m_segNameLoser)
        m_segNameLoser->setTitle("自摸", 4);
    if (m_lblLine1)
        m_lblLine1->setText(line1);
    if (m_lblLine2)
        m_lblLine2->setText(line2);
    dKeyTime = keyTime;
    if (turnedRow)
        hideHandControls();
    if (!db)
        return;
    if (!turnedRow)
        loadHand();
    scoreType = Common::getScoreTypeFromSql(*db);
}

void EditRecordViewCtrl::loadHand()
{
    db::ResultSet rs = db->executeQuery("SELECT * FROM score where time = ?", {dKeyTime});
    if (rs.next()) {
        player1 = rs.intForColumn("player1");
        player2 = rs.intForColumn("player2");
        player3 = rs.intForColumn("player3");
        player4 = rs.intForColumn("player4");
        const int storedLoser = rs.intForColumn("loserIdx");
        const int storedFan = rs.intForColumn("multipler");
        int kind = kWinKind;
        int shownLoser = storedLoser;
        switch (rules::kindOf(storedFan, storedLoser)) {
        case rules::HandKind::PaidSelfDraw:
            kind = kPaidKind;
            shownLoser = rules::payerOf(storedLoser);
            break;
        case rules::HandKind::FalseWin:
            kind = kFalseWinKind;
            shownLoser = -1;
            break;
        case rules::HandKind::Draw:
            kind = kDrawKind;
            shownLoser = -1;
            break;
        default:
            break;
        }
        if (m_segName)
            m_segName->setSelectedSegmentIndex(rs.intForColumn("winIdx"));
        if (m_segNameLoser)
            m_segNameLoser->setSelectedSegmentIndex(shownLoser);
        if (m_segKind)
            m_segKind->setSelectedSegmentIndex(kind);
        if (kind == kWinKind || kind == kPaidKind)
            markFanButton(storedFan);
    }
    rs.close();
}

void EditRecordViewCtrl::hideHandControls()
{
    // What stays: the two lines, 返回 and 刪除.
    for (const auto& child : view()->subviews()) {
        auto button = std::dynamic_pointer_cast<ui::Button>(child);
        const std::string title = button ? button->titleForState(ui::ControlState::Normal) : std::string();
        if (child != m_lblLine1 && child != m_lblLine2 && title != "返回" && title != "刪除")
            child->setHidden(true);
    }
}

// Pure blue in light surroundings; a deep blue in dark ones, where pure blue
// glares, still 10:1 behind the white title.
ui::Color EditRecordViewCtrl::chosenFanColor()
{
    return ui::Color::blueColor().withDark(ui::Color::colorWithRed(0x1e / 255.0, 0x3a / 255.0, 0x8a / 255.0, 1));
}

// The stored fan's button stays marked for as long as the editor is open.
void EditRecordViewCtrl::markFanButton(int fan)
{
    if (fan < 1 || fan > 12)
        return;
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view()->viewWithTag(fan))) {
        button->setBackgroundColor(chosenFanColor());
        // Black on the blue would barely read; white does.
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Highlighted);
        button->setHighlighted(true);
    }
}

void EditRecordViewCtrl::btnMultiplerClicked(ui::Control& sender)
{
    auto* button = dynamic_cast<ui::Button*>(&sender);
    foundation::log("button value %@ %d %d, %d %d",
                    {button ? button->titleForState(ui::ControlState::Normal) : std::string(),
                     m_segName ? m_segName->selectedSegmentIndex() : -1,
                     m_segNameLoser ? m_segNameLoser->selectedSegmentIndex() : -1, sender.tag(),
                     Common::doCalcScore(scoreType, sender.tag())});
    askCorrection(sender.tag());
    sender.resignFirstResponder();
}

void EditRecordViewCtrl::handleKindChanged(ui::Control&)
{
    const int kind = m_segKind ? m_segKind->selectedSegmentIndex() : kWinKind;
    if (kind == kFalseWinKind || kind == kDrawKind)
        askCorrection(0);
}

// Valued as the rebuild values it: under the game's rules and the halving in force.
void EditRecordViewCtrl::askCorrection(int fan)
{
    const int kind = m_segKind ? m_segKind->selectedSegmentIndex() : kWinKind;
    winIdx = m_segName ? m_segName->selectedSegmentIndex() : -1;
    loserIdx = m_segNameLoser ? m_segNameLoser->selectedSegmentIndex() : -1;
    multipler = fan;
    const rules::RuleSet rules = db ? rules::ruleSetInForce(*db, gameId) : rules::RuleSet {};
    if (kind == kDrawKind) {
        winIdx = -1;
        loserIdx = rules::kDrawLoser;
        multipler = 0;
    } else if (kind == kFalseWinKind) {
        if (winIdx < 0 || winIdx > 3)
            return;
        loserIdx = rules::kFalseWinLoser;
        multipler = 0;
    } else {
        if (winIdx < 0 || loserIdx < 0 || winIdx == loserIdx)
            return;
        if (kind == kPaidKind) {
            if (loserIdx > 3)
                return;
            loserIdx = rules::paidSelfDrawLoser(loserIdx);
        }
        if (Common::isBelowMinimum(rules, fan)) {
            ui::AlertView::create("起糊", foundation::stringWithFormat("%d番起糊：%d番不能食糊。",
                                                                      {rules::effectiveMinFan(rules), fan}),
                                  this, "確定")
                ->show();
            return;
        }
    }
    const bool halve = ModelManager::sharedWrapper().isDivideChiMoScoreBy2();
    const Common::Settlement value = Common::settleHand(scoreType, rules, halve, winIdx, loserIdx, multipler);
    winScore = value.winScore;
    loserScore = value.loserScore;
    m_changes = value.deltas.change;
    std::array<std::string, 4> names;
    for (int i = 0; i < 4; ++i)
        names[static_cast<std::size_t>(i)] = m_segName ? m_segName->titleForSegmentAtIndex(i) : std::string();
    ui::AlertView::create(kCorrectionTitle, Common::settlementMessage(names, winIdx, loserIdx, value, halve), this, "取消",
                          std::string("確定"))
        ->show();
}

void EditRecordViewCtrl::btnDelete(ui::Control&)
{
    ui::AlertView::create(kDeletionTitle, "刪除點數？", this, "取消", std::string("確定"))->show();
}

void EditRecordViewCtrl::btnReturn(ui::Control&)
{
    view()->removeFromSuperview();
}

void EditRecordViewCtrl::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex != 1 || !db)
        return;
    if (alertView.title() == kCorrectionTitle) {
        store::WriteGroup group(*db);
        saveScore(group);
        finishChange(group, false);
    } else if (alertView.title() == kDeletionTitle && turnedRow) {
        // The deal stays as it is: no hand row changed.
        store::WriteGroup group(*db);
        rules::appendAdjustmentRemoved(group, gameId, dKeyTime);
        doUpdateAccuScore(group);
        closeWithNotice(true);
    } else if (alertView.title() == kDeletionTitle) {
        store::WriteGroup group(*db);
        group.run("delete from score where time = ?", {dKeyTime});
        finishChange(group, true);
    }
}

void EditRecordViewCtrl::saveScore(store::WriteGroup& group)
{
    const std::array<int, 4>& changes = m_changes;
    foundation::log("%@ %d %d %d", {gameId, winIdx, loserIdx, multipler});
    bool updated = group.run(
        "update score set player1 = ?, player2 = ?, player3 = ?, player4 = ?,multipler = ?, winIdx = ?, loserIdx = ? "
        "where time = ?",
        {changes[0], changes[1], changes[2], changes[3], multipler, winIdx, loserIdx, dKeyTime});
    foundation::log(updated ? "update ok!!" : "error!!");
}

void EditRecordViewCtrl::finishChange(store::WriteGroup& group, bool deleted)
{
    saveStateRow(group);
    doUpdateAccuScore(group);
    closeWithNotice(deleted);
}

// The list the editor returns to is where the player looks next, so it
// carries the word that the change was kept. A group rolled back says
// nothing (store failures are not the players' to read); the list and the
// wheels show what the store still holds.
void EditRecordViewCtrl::closeWithNotice(bool deleted)
{
    if (!m_committed) {
        m_savedMessage.clear();
    } else if (deleted) {
        m_savedMessage = "已刪除：" + (m_lblLine2 ? m_lblLine2->text() : std::string());
    } else {
        std::string line = recordViewControlClass ? recordViewControlClass->lineForTime(dKeyTime) : std::string();
        m_savedMessage = line.empty() ? "已儲存更正。" : "已儲存更正：" + line;
    }
    if (recordViewControlClass)
        recordViewControlClass->showNotice(m_savedMessage);
    view()->removeFromSuperview();
}

// The resumption reads the newest score row, and a changed hand may be that
// row: a state row on top keeps the live dealer, wind and round in force.
void EditRecordViewCtrl::saveStateRow(store::WriteGroup& group)
{
    if (!tilewiseViewController) {
        group.fail("no counter screen to take the state from");
        return;
    }
    store::appendStateRow(group, gameId, tilewiseViewController->stateInForce());
}

void EditRecordViewCtrl::doUpdateAccuScore(store::WriteGroup& group)
{
    store::appendRebuiltSnapshot(group, *db, gameId, scoreType, ModelManager::sharedWrapper().isDivideChiMoScoreBy2());
    m_committed = group.commit();
    if (recordViewControlClass)
        recordViewControlClass->doUpdateListData();
    if (tilewiseViewController)
        tilewiseViewController->storeChanged();
}
