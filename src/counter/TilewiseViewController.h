#pragma once

#include "counter/PickerRowList.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Database;
}
namespace ads {
class BannerView;
}
namespace ui {
class Button;
class Control;
class PickerView;
class SegmentedControl;
}
class RecordViewControlClass;
class SettingViewController;

// The counter screen and the holder of the current game's state. Its member
// functions are spread by concern over the counter/ sources: load and game
// state, layout, picker, hand entry, dealer and wind, menu/reset/dice,
// records, settings, banner.
class TilewiseViewController : public ui::ViewController,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate,
                               public ui::AlertViewDelegate,
                               public ui::ActionSheetDelegate {
public:
    TilewiseViewController();
    ~TilewiseViewController() override;

    static std::string generateUuidString();

    // Load and game state.
    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;

    // Layout.
    ui::Rect calcHistLblbRect(int i, int unused, int y) const;

    // Running-score picker.
    void setPickerAt0(int component);
    void doResetPicker();
    void doUpdatePickerFromSql();
    int doCheckLimAndSelect(int amount, int col);
    int doCheckLowerLimAndSelect(int amount, int col);
    void incPickerUpperItem(int component);
    void incPickerUpperItem(int component, int inComponent);
    void incPickerLowerItem(int component);
    void incPickerLowerItem(int component, int inComponent);
    void AddItemToPicker(int count, int component, int inComponent);
    void AddItemToPickerBottom(int count, int component, int inComponent);
    int numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
    int numberOfRowsInComponent(ui::PickerView& pickerView, int component) override;
    std::string titleForRow(ui::PickerView& pickerView, int row, int component) override;
    void didSelectRow(ui::PickerView& pickerView, int row, int component) override;

    // Hand entry and confirmation.
    void btnMultiplerClicked(ui::Control& sender);
    int getScore(int player);
    void saveScore();
    // True when the write group was stored.
    bool saveScore(bool skipHandRow);
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // Dealer, wind and round.
    void doUpdateJongLbl();
    void doIncWind();
    void doIncRound();
    void handleBtnWind();
    void handleBtnRound();

    // Menu, reset and dice.
    void onMenuButton(ui::Control& sender);
    void clickedButtonAtIndex(ui::ActionSheet& actionSheet, int buttonIndex) override;
    void handleBtnReset();
    int rollDice();
    void handleBtnDice(ui::Control& sender);
    void handleBtnRecord(ui::Control& sender);

    // Record history.
    void doGotoRecordView();

    // Settings.
    void handleBtnSettings();
    void doUpdateSettingFromSettingView();

    // Banner and social links.
    void handleFacebookBtn(ui::Control& sender);

    // Outlets with accessors, connected by the main layout.
    const std::shared_ptr<ui::SegmentedControl>& segName() const { return m_segName; }
    void setSegName(std::shared_ptr<ui::SegmentedControl> control) { m_segName = std::move(control); }
    const std::shared_ptr<ui::SegmentedControl>& segNameLoser() const { return m_segNameLoser; }
    void setSegNameLoser(std::shared_ptr<ui::SegmentedControl> control) { m_segNameLoser = std::move(control); }
    const std::shared_ptr<ui::Button>& btnDice() const { return m_btnDice; }
    void setBtnDice(std::shared_ptr<ui::Button> button) { m_btnDice = std::move(button); }
    const std::shared_ptr<ui::Button>& btnRecord() const { return m_btnRecord; }
    void setBtnRecord(std::shared_ptr<ui::Button> button) { m_btnRecord = std::move(button); }
    const std::shared_ptr<ui::Button>& btnMenu() const { return m_btnMenu; }
    void setBtnMenu(std::shared_ptr<ui::Button> button) { m_btnMenu = std::move(button); }
    const std::shared_ptr<ui::Button>& btnFacebook() const { return m_btnFacebook; }
    void setBtnFacebook(std::shared_ptr<ui::Button> button) { m_btnFacebook = std::move(button); }
    const std::shared_ptr<ui::Button>& btnWind() const { return m_btnWind; }
    void setBtnWind(std::shared_ptr<ui::Button> button) { m_btnWind = std::move(button); }
    const std::shared_ptr<ui::Button>& btnRound() const { return m_btnRound; }
    void setBtnRound(std::shared_ptr<ui::Button> button) { m_btnRound = std::move(button); }

    // Fields, in declaration order of the screen's state.
    std::shared_ptr<ui::PickerView> pickerView;
    std::shared_ptr<ads::BannerView> bannerView_;
    // Owned here; the record screens borrow it.
    std::shared_ptr<db::Database> db;
    std::shared_ptr<RecordViewControlClass> recordViewControlClass;
    std::vector<std::shared_ptr<ui::Button>> ar_btnMultipler;
    std::vector<std::shared_ptr<ui::Button>> ar_button;
    int numPlayers = 0;
    std::vector<PickerRowList> ar_pickerData;
    std::vector<std::string> ar_Name;
    int winIdx = 0;
    int loserIdx = 0;
    int winScore = 0;
    int loserScore = 0;
    int wind = 0;
    int round = 0;
    int jong = 0;
    int multipler = 0;
    std::string gameId;
    int scoreType = 0;
    std::shared_ptr<SettingViewController> settingViewController;

private:
    // The last step of the load: the banner at the foot of the screen.
    void loadBanner();
    // The reset confirmed in its alert.
    void doReset();

    // Pieces of the load, in the order the load runs them.
    void placePickerAndLabels();
    void showPlayerNames();
    void styleFanButtons();
    void styleActionButtons();
    void insertBackgroundGradient();
    void resumeGame();
    // Both buttons' titles and the seat-wind labels from the state.
    void showWindAndRound();
    void writeFirstNamesSnapshot();
    bool isStoreOpen() const;

    // Moves a total by a signed amount in 64 bits, growing the list until the
    // target row fits; the selected row.
    int moveTotal(std::int64_t delta, int col);
    // Rows actually added: growth stops where a row or value would leave int.
    int growTop(int col, std::int64_t rows);
    int growBottom(int col, std::int64_t rows);
    // The confirmed hand of the alert titled "點數".
    void confirmHand();
    // The wind and round buttons store state, not a hand.
    bool saveStateRow();
    bool saveTotals(bool skipHandRow, bool stateRow);

    std::shared_ptr<ui::SegmentedControl> m_segName;
    std::shared_ptr<ui::SegmentedControl> m_segNameLoser;
    std::shared_ptr<ui::Button> m_btnDice;
    std::shared_ptr<ui::Button> m_btnRecord;
    std::shared_ptr<ui::Button> m_btnMenu;
    std::shared_ptr<ui::Button> m_btnFacebook;
    std::shared_ptr<ui::Button> m_btnWind;
    std::shared_ptr<ui::Button> m_btnRound;
};
