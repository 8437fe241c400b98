#pragma once

#include "counter/PickerRowList.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewController.h"
#include "records/RecordsDelegate.h"
#include "scoring/RuleSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Database;
}
namespace ads {
class BannerView;
}
namespace ui {
class AlertView;
class Button;
class Control;
class Label;
class PickerView;
class SegmentedControl;
}
namespace games {
class GameScreen;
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
                               public ui::ActionSheetDelegate,
                               public RecordsDelegate {
public:
    TilewiseViewController();
    ~TilewiseViewController() override;

    static std::string generateUuidString();
    // The dealer's seat mark: red, dark enough to read on the wheels behind it.
    static ui::Color dealerMarkColor();
    // The other seat winds' colour: black, light on a dark scheme's wheels.
    static ui::Color seatMarkColor();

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

    // 換位, 今晚 and 新的一晚, from the menu.
    void handleBtnSeats();
    void handleBtnEvening();
    void handleBtnNewEvening();
    // Each player's seat, counted in the order of the deal (name order until a 換位).
    const std::array<int, 4>& seats() const { return m_seats; }
    // The screen the menu opened last (今晚).
    const std::shared_ptr<games::GameScreen>& gameScreen() const { return m_gameScreen; }

    // Record history.
    void doGotoRecordView();
    store::DealState stateInForce() const override;
    void storeChanged() override;

    // Settings.
    void handleBtnSettings();
    void doUpdateSettingFromSettingView();

    // Banner and social links.
    void handleFacebookBtn(ui::Control& sender);

    // House rules: the hands below the fan buttons and the rules line.
    void handleBtnDraw(ui::Control& sender);
    void handleBtnFalseWin(ui::Control& sender);
    // 包: the next fan makes the discarder chosen pay the whole self-draw.
    void handleBtnPaid(ui::Control& sender);
    void handleBtnOtherFan(ui::Control& sender);
    void handleBtnUndo(ui::Control& sender);
    // The rules line, the other-fan control and the undo control, from the state.
    void showRules();
    const rules::RuleSet& ruleSet() const { return m_ruleSet; }
    bool isPaidOn() const { return m_paid; }
    const std::shared_ptr<ui::Button>& btnDraw() const { return m_btnDraw; }
    const std::shared_ptr<ui::Button>& btnFalseWin() const { return m_btnFalseWin; }
    const std::shared_ptr<ui::Button>& btnPaid() const { return m_btnPaid; }
    const std::shared_ptr<ui::Button>& btnOtherFan() const { return m_btnOtherFan; }
    const std::shared_ptr<ui::Button>& btnUndo() const { return m_btnUndo; }
    const std::shared_ptr<ui::Label>& lblRules() const { return m_lblRules; }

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

    // The screen's state, in declaration order, read-only: the operations
    // above are what change it.
    const std::shared_ptr<ui::PickerView>& pickerView() const { return m_pickerView; }
    const std::shared_ptr<ads::BannerView>& bannerView_() const { return m_bannerView; }
    const std::shared_ptr<db::Database>& db() const { return m_db; }
    const std::shared_ptr<RecordViewControlClass>& recordViewControlClass() const { return m_recordViewControlClass; }
    const std::vector<std::shared_ptr<ui::Button>>& ar_btnMultipler() const { return m_ar_btnMultipler; }
    const std::vector<std::shared_ptr<ui::Button>>& ar_button() const { return m_ar_button; }
    int numPlayers() const { return m_numPlayers; }
    const std::vector<PickerRowList>& ar_pickerData() const { return m_ar_pickerData; }
    const std::vector<std::string>& ar_Name() const { return m_ar_Name; }
    const std::vector<std::shared_ptr<ui::Label>>& wheelNames() const { return m_wheelNames; }
    int winIdx() const { return m_winIdx; }
    int loserIdx() const { return m_loserIdx; }
    int winScore() const { return m_winScore; }
    int loserScore() const { return m_loserScore; }
    int wind() const { return m_wind; }
    int round() const { return m_round; }
    int jong() const { return m_jong; }
    int multipler() const { return m_multipler; }
    const std::string& gameId() const { return m_gameId; }
    int scoreType() const { return m_scoreType; }
    const std::shared_ptr<SettingViewController>& settingViewController() const { return m_settingViewController; }

private:
    // The last step of the load: the banner at the foot of the screen.
    void loadBanner();
    // The reset confirmed in its alert.
    void doReset();

    // Pieces of the load, in the order the load runs them.
    void placePickerAndLabels();
    void keepTotalsClearOfSeatWinds();
    // The seat winds and the names over the wheels, from the picker's frame.
    void placeWheelMarks();
    // The controls under the wheels, laid out to the view's size: upright
    // under the wheels, sideways beside them.
    void layOutControlsToHeight();
    void rememberLayoutFrames();
    void layOutUnderTheWheels();
    void layOutSideBySide();
    // Each player's name along the top of their wheel, from m_ar_Name.
    void showNamesOnWheels();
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
    // The confirmed hand of the hand alert, and of the draw and false-win
    // alerts: the fields hold the row to store.
    void confirmHand();
    // Each alert and sheet of this screen that asks for an answer carries its
    // own tag and is answered by it, never by its title: one without a tag of
    // these (a newer alert, another screen's) changes nothing. The tags stay
    // clear of the fan buttons' and the seat-wind labels'.
    enum PromptTag : int {
        kHandPrompt = 2001,
        kDrawPrompt,
        kFalseWinPrompt,
        kUndoPrompt,
        kResetPrompt,
        kMenuSheet,
        kOtherFanSheet,
        kChoosePlayersPrompt,
        kSeatSheet,
        kSeatPickSheet,
        kSeatPrompt,
        kNewEveningPrompt,
    };
    static void showPrompt(const std::shared_ptr<ui::AlertView>& alert, PromptTag tag);
    static constexpr const char* kDrawAlertTitle = "流局";
    static constexpr const char* kFalseWinAlertTitle = "詐糊";
    static constexpr const char* kUndoAlertTitle = "復原";
    // The winner control's four titles.
    std::array<std::string, 4> playerNames() const;
    // The newest snapshot of the game; zeros without one.
    std::array<int, 4> storedTotals() const;
    // Values the hand of the selections and that fan, and asks to confirm it.
    void enterHand(int fan);
    // What the selections still lack for a fan to mean a hand; empty when
    // they name a winner and a different discarder (or 自摸).
    std::string missingChoice() const;
    void doUndo();
    void setPaid(bool on);
    // The other-fan sheet's answer.
    void chooseOtherFan(const std::string& item);
    // Takes the hand kind's rows for hands; true when the game holds one, or
    // a wheel turned by hand, for the undo to take back.
    bool gameHasHand();
    bool gameHasTurn();
    // The seat sheets' answers, and the 換位 they add up to.
    void chooseSeatMethod(const std::string& item);
    void pickSeat(int buttonIndex);
    void askSeatPick();
    void confirmSeats();
    void doChangeSeats();
    void undoSeatChange();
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
    std::shared_ptr<ui::Button> m_btnDraw;
    std::shared_ptr<ui::Button> m_btnFalseWin;
    std::shared_ptr<ui::Button> m_btnPaid;
    std::shared_ptr<ui::Button> m_btnOtherFan;
    std::shared_ptr<ui::Button> m_btnUndo;
    std::shared_ptr<ui::Label> m_lblRules;

    std::shared_ptr<ui::PickerView> m_pickerView;
    std::shared_ptr<ads::BannerView> m_bannerView;
    // Owned here; the record screens borrow it.
    std::shared_ptr<db::Database> m_db;
    std::shared_ptr<RecordViewControlClass> m_recordViewControlClass;
    std::vector<std::shared_ptr<ui::Button>> m_ar_btnMultipler;
    std::vector<std::shared_ptr<ui::Button>> m_ar_button;
    int m_numPlayers = 0;
    std::vector<PickerRowList> m_ar_pickerData;
    std::vector<std::string> m_ar_Name;
    // No tags: the screen's tags are the fans' and the seat winds'.
    std::vector<std::shared_ptr<ui::Label>> m_wheelNames;
    // The rows' frames as the layout gave them, before any display moved them.
    std::vector<std::pair<std::shared_ptr<ui::View>, ui::Rect>> m_layoutFrames;
    int m_winIdx = 0;
    int m_loserIdx = 0;
    int m_winScore = 0;
    int m_loserScore = 0;
    int m_wind = 0;
    int m_round = 0;
    int m_jong = 0;
    int m_multipler = 0;
    std::string m_gameId;
    int m_scoreType = 0;
    std::shared_ptr<SettingViewController> m_settingViewController;
    // The game's rules, read with the game and changed by the settings.
    rules::RuleSet m_ruleSet;
    bool m_paid = false;
    // The changes of the pending row, as its alert stated them.
    std::array<int, 4> m_handDeltas {};
    // The hand an undo asked about, and the deal it was played in.
    double m_undoTime = 0;
    // The change the undo asked about is a wheel turned by hand.
    bool m_undoTurn = false;
    int m_undoDeal[3] = {0, 0, 0};
    // The change the undo asked about is a 換位.
    bool m_undoSeat = false;
    std::array<int, 4> m_seats {0, 1, 2, 3};
    // The seat winds a 換位 asks about, by player; -1 until chosen.
    std::array<int, 4> m_pendingWinds {-1, -1, -1, -1};
    // The players the seat sheet offers, in the order of its buttons.
    std::vector<int> m_seatChoices;
    std::shared_ptr<games::GameScreen> m_gameScreen;
};
