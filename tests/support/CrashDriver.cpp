#include "support/CrashDriver.h"

#include "counter/TilewiseViewController.h"
#include "games/FinishedGameViewController.h"
#include "games/FinishedGamesViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CrashApp.h"
#include "support/CrashModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Only the driver executable defines it (it replaces the C library's file
// calls); a driver forked from a test has no stops.
extern "C" void tilewiseStopAtWrite(long n) __attribute__((weak));

namespace {

backend::HeadlessDriver player;

// Each call is one player action; the first that fails names the step's fault.
bool require(bool done, const char* action, std::string& why)
{
    if (!done && why.empty())
        why = action;
    return done;
}

bool tapView(const std::shared_ptr<ui::View>& view, const char* action, std::string& why)
{
    return require(view && player.tap(*view), action, why);
}

bool answer(const std::string& title, const std::string& button, std::string& why)
{
    auto alert = player.currentAlert();
    if (!require(alert && alert->title() == title, "the expected alert", why))
        return false;
    return require(player.answerAlert(button), "the alert's button", why);
}

bool chooseBoth(ui::SegmentedControl* winner, ui::SegmentedControl* loser, const CrashOp& op, std::string& why)
{
    return require(winner && player.chooseSegment(*winner, op.winIdx), "the winner segment", why) &&
           require(loser && player.chooseSegment(*loser, op.loserIdx), "the loser segment", why);
}

bool typeName(const std::shared_ptr<ui::TextField>& field, const std::string& name, std::string& why)
{
    if (field && field->text() == name)
        return true;
    return require(field && player.typeText(*field, name), "typing a name", why);
}

// Beside the store, so that a copy of the documents folder carries it.
std::string backupPath(TilewiseViewController& counter)
{
    return (std::filesystem::path(counter.db()->path()).parent_path() / "crash-backup.sqlite").string();
}

void appendStepCount(int fd, long steps)
{
    std::string line = std::to_string(steps) + "\n";
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
        ::fsync(fd);
}

} // namespace

std::shared_ptr<ui::Control> CrashDriver::controlWithAction(ui::View& root, const std::string& action)
{
    if (auto* control = dynamic_cast<ui::Control*>(&root)) {
        auto names = control->actionsForControlEvent(ui::ControlEvent::TouchUpInside);
        if (std::find(names.begin(), names.end(), action) != names.end())
            return std::static_pointer_cast<ui::Control>(root.shared_from_this());
    }
    for (const auto& child : root.subviews())
        if (auto found = controlWithAction(*child, action))
            return found;
    return nullptr;
}

bool CrashDriver::perform(const CrashOp& op, std::string& why)
{
    switch (op.kind) {
    case CrashOpKind::Hand: return playHand(op, why);
    case CrashOpKind::WindButton: return tapView(m_counter.btnWind(), "the wind button", why);
    case CrashOpKind::RoundButton: return tapView(m_counter.btnRound(), "the round button", why);
    case CrashOpKind::WheelTurn: return turnWheel(op, why);
    case CrashOpKind::Correction:
    case CrashOpKind::Deletion: return changeListedHand(op, why);
    case CrashOpKind::Settings: return changeSettings(op, why);
    case CrashOpKind::HalvingToggle: return toggleHalving(op, why);
    case CrashOpKind::Reset: return reset(why);
    case CrashOpKind::Draw:
    case CrashOpKind::FalseWin:
    case CrashOpKind::PaidSelfDraw:
    case CrashOpKind::Undo: return playOtherKind(op, why);
    case CrashOpKind::Rules: return changeRules(op, why);
    case CrashOpKind::Backup: return backUp(why);
    case CrashOpKind::Restore: return restore(why);
    case CrashOpKind::FinishedDeletion: return deleteFinishedGame(op, why);
    }
    return false;
}

bool CrashDriver::openFinishedGames(std::string& why)
{
    if (!tapView(m_counter.btnRecord(), "the record button", why))
        return false;
    auto list = m_counter.recordViewControlClass();
    return require(list != nullptr, "the record list", why) &&
           tapView(controlWithAction(*list->view(), "btnFinishedGames:"), "往績", why) &&
           require(dynamic_cast<games::FinishedGamesViewController*>(list->gameScreen.get()) != nullptr,
                   "the finished games", why);
}

bool CrashDriver::closeFinishedGames(std::string& why)
{
    auto list = m_counter.recordViewControlClass();
    return tapView(controlWithAction(*list->gameScreen->view(), "btnReturn:"), "the finished games' return", why) &&
           tapView(controlWithAction(*list->view(), "btnReturn:"), "the list's return button", why);
}

// The player keeps the downloaded file; it is put beside the store by a new
// file and a rename, so a kill leaves the older backup or the newer one whole.
bool CrashDriver::backUp(std::string& why)
{
    foundation::clearSavedFilesForTesting();
    if (!openFinishedGames(why))
        return false;
    auto& screen = *m_counter.recordViewControlClass()->gameScreen;
    if (!tapView(controlWithAction(*screen.view(), "btnBackup:"), "備份", why) || !answer("備份", "確定", why) ||
        !require(foundation::savedFilesForTesting().size() == 1, "the saved backup", why))
        return false;
    const std::string path = backupPath(m_counter);
    {
        std::ofstream out(path + ".new", std::ios::binary | std::ios::trunc);
        out << foundation::savedFilesForTesting()[0].bytes;
        if (!require(static_cast<bool>(out.flush()), "writing the backup", why))
            return false;
    }
    std::error_code error;
    std::filesystem::rename(path + ".new", path, error);
    return require(!error, "keeping the backup", why) && closeFinishedGames(why);
}

// After the swap the counter screen's view comes back without the list.
bool CrashDriver::restore(std::string& why)
{
    if (!openFinishedGames(why))
        return false;
    auto& screen = *m_counter.recordViewControlClass()->gameScreen;
    const std::string path = backupPath(m_counter);
    if (!tapView(controlWithAction(*screen.view(), "btnRestore:"), "還原", why) ||
        !require(foundation::isChoosingFileForTesting(), "the file choice", why))
        return false;
    foundation::deliverChosenFileForTesting(path);
    // The screen then says that the backup came back; that word is answered too.
    return answer("還原備份", "是", why) && answer("已還原", "確定", why);
}

bool CrashDriver::deleteFinishedGame(const CrashOp& op, std::string& why)
{
    if (!openFinishedGames(why))
        return false;
    auto& screen = dynamic_cast<games::FinishedGamesViewController&>(*m_counter.recordViewControlClass()->gameScreen);
    if (!require(screen.tvGames() && player.tapRow(*screen.tvGames(), ui::IndexPath::forRow(op.index, 0)),
                 "the finished game's row", why))
        return false;
    auto game = screen.child();
    return require(game != nullptr, "the finished game", why) &&
           tapView(controlWithAction(*game->view(), "btnDelete:"), "刪除", why) && answer("刪除牌局", "是", why) &&
           closeFinishedGames(why);
}

bool CrashDriver::tapFan(int fan, std::string& why)
{
    if (fan >= 1 && fan <= 12)
        return tapView(m_counter.view()->viewWithTag(fan), "the fan button", why);
    return tapView(m_counter.btnOtherFan(), "其他番數", why) &&
           require(player.chooseActionSheetItem(fan == 0 ? "0番（雞糊）" : "13番"), "the other fan", why);
}

bool CrashDriver::playHand(const CrashOp& op, std::string& why)
{
    return chooseBoth(m_counter.segName().get(), m_counter.segNameLoser().get(), op, why) && tapFan(op.fan, why) &&
           answer("點數", "確定", why);
}

bool CrashDriver::playOtherKind(const CrashOp& op, std::string& why)
{
    switch (op.kind) {
    case CrashOpKind::Draw: return tapView(m_counter.btnDraw(), "流局", why) && answer("流局", "確定", why);
    case CrashOpKind::FalseWin:
        return require(m_counter.segName() && player.chooseSegment(*m_counter.segName(), op.winIdx), "the offender", why) &&
               tapView(m_counter.btnFalseWin(), "詐糊", why) && answer("詐糊", "確定", why);
    case CrashOpKind::PaidSelfDraw:
        return chooseBoth(m_counter.segName().get(), m_counter.segNameLoser().get(), op, why) &&
               require(!m_counter.isPaidOn(), "包 off before the hand", why) && tapView(m_counter.btnPaid(), "包", why) &&
               tapFan(op.fan, why) && answer("點數", "確定", why) && require(!m_counter.isPaidOn(), "包 off after", why);
    case CrashOpKind::Undo: return tapView(m_counter.btnUndo(), "復原", why) && answer("復原", "確定", why);
    default: return false;
    }
}

// The rules panel of the settings screen, then OK and the re-pricing alert.
bool CrashDriver::changeRules(const CrashOp& op, std::string& why)
{
    if (!openSettings(why))
        return false;
    SettingViewController& screen = *m_counter.settingViewController();
    static const int caps[4] = {0, 8, 10, 13};
    static const int penalties[5] = {0, 5, 8, 10, 13};
    auto indexOf = [](const int* values, int n, int value) {
        for (int i = 0; i < n; ++i)
            if (values[i] == value)
                return i;
        return -1;
    };
    auto pick = [&](const std::shared_ptr<ui::SegmentedControl>& control, int index, const char* what) {
        return require(control && player.chooseSegment(*control, index), what, why);
    };
    if (!tapView(screen.btnRules(), "the rules line", why) || !pick(screen.segPayment(), op.rules.payment, "出銃") ||
        !pick(screen.segMinFan(), op.rules.minFan, "起糊") || !pick(screen.segCapFan(), indexOf(caps, 4, op.rules.capFan), "爆棚") ||
        !pick(screen.segFalseWin(), indexOf(penalties, 5, op.rules.falseWinFan), "詐糊") ||
        !pick(screen.segAfterDraw(), op.rules.afterDraw, "流局"))
        return false;
    if (screen.swiExtraFans()->isOn() != op.rules.extraFans &&
        !require(player.toggleSwitch(*screen.swiExtraFans()), "0 and 13 fan", why))
        return false;
    return tapView(controlWithAction(*screen.view(), "handleBtnRulesDone"), "完成", why) &&
           tapView(controlWithAction(*screen.view(), "handleBtnOk"), "the OK button", why) &&
           answer("規則", "確定", why);
}

bool CrashDriver::turnWheel(const CrashOp& op, std::string& why)
{
    auto& picker = m_counter.pickerView();
    if (!require(picker != nullptr, "the picker", why))
        return false;
    // Rows run from the largest total down, one apart.
    int row = picker->selectedRowInComponent(op.index) - op.delta;
    return require(player.turnWheel(*picker, op.index, row), "turning a wheel", why);
}

bool CrashDriver::changeListedHand(const CrashOp& op, std::string& why)
{
    if (!tapView(m_counter.btnRecord(), "the record button", why))
        return false;
    auto list = m_counter.recordViewControlClass();
    auto table = list ? list->tvHist() : nullptr;
    // The op names a hand; the list holds the turns between them too.
    int row = 0;
    for (int hands = 0; list && static_cast<std::size_t>(row) < list->arTurned.size(); ++row)
        if (!list->arTurned[static_cast<std::size_t>(row)] && hands++ == op.index)
            break;
    auto path = ui::IndexPath::forRow(row, 0);
    if (!require(table && player.swipeRow(*table, path) == std::optional<std::string>("更正"), "the swipe", why) ||
        !require(player.tapDeleteConfirmation(*table, path), "更正", why))
        return false;
    auto editor = list->editRecordViewCtrl;
    if (!require(editor != nullptr, "the editor", why))
        return false;
    bool changed = op.kind == CrashOpKind::Deletion
        ? tapView(controlWithAction(*editor->view(), "btnDelete:"), "the delete button", why) &&
              answer("刪除點數", "確定", why)
        : require(editor->segKind() && player.chooseSegment(*editor->segKind(), EditRecordViewCtrl::kWinKind), "食糊",
                  why) &&
              chooseBoth(editor->segName().get(), editor->segNameLoser().get(), op, why) &&
              tapView(editor->view()->viewWithTag(op.fan), "the editor's fan button", why) &&
              answer("點數修改", "確定", why);
    return changed && tapView(controlWithAction(*list->view(), "btnReturn:"), "the list's return button", why);
}

bool CrashDriver::openSettings(std::string& why)
{
    return tapView(m_counter.btnMenu(), "the menu button", why) &&
           require(player.chooseActionSheetItem("設定"), "設定", why) &&
           require(m_counter.settingViewController() != nullptr, "the settings screen", why);
}

bool CrashDriver::changeSettings(const CrashOp& op, std::string& why)
{
    if (!openSettings(why))
        return false;
    SettingViewController& screen = *m_counter.settingViewController();
    bool typed = typeName(screen.txtName0(), op.names[0], why) && typeName(screen.txtName1(), op.names[1], why) &&
                 typeName(screen.txtName2(), op.names[2], why) && typeName(screen.txtName3(), op.names[3], why);
    return typed &&
           require(screen.segScoreType() && player.chooseSegment(*screen.segScoreType(), op.scoreType),
                   "the score type", why) &&
           tapView(controlWithAction(*screen.view(), "handleBtnOk"), "the OK button", why);
}

// A switch that a kill left saved but not yet re-priced is turned off and on
// again, so that the step ends re-priced whatever it starts from.
bool CrashDriver::toggleHalving(const CrashOp& op, std::string& why)
{
    if (!openSettings(why))
        return false;
    SettingViewController& screen = *m_counter.settingViewController();
    auto& control = screen.swiDivide2();
    if (!require(control != nullptr, "the halving switch", why))
        return false;
    if (control->isOn() == op.halving && !require(player.toggleSwitch(*control), "the halving switch", why))
        return false;
    return require(player.toggleSwitch(*control), "the halving switch", why) &&
           tapView(controlWithAction(*screen.view(), "handleBtnCancel"), "the cancel button", why);
}

bool CrashDriver::reset(std::string& why)
{
    return tapView(m_counter.btnMenu(), "the menu button", why) &&
           require(player.chooseActionSheetItem("重置"), "重置", why) && answer("重置", "是", why);
}

int runCrashDriver(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s documents seed step-log start-step [steps]\n", argv[0]);
        return 2;
    }
    const std::uint32_t seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const long start = std::strtol(argv[4], nullptr, 10);
    const long steps = argc > 5 ? std::strtol(argv[5], nullptr, 10) : 1000000;
    const long stopAtWrite = argc > 6 ? std::strtol(argv[6], nullptr, 10) : 0;
    if (stopAtWrite > 0 && !tilewiseStopAtWrite) {
        std::fprintf(stderr, "this driver cannot stop at a write\n");
        return 4;
    }
    int logFd = ::open(argv[3], O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (logFd < 0)
        return 2;
    foundation::setLogSink([](const std::string&) {});
    CrashApp app(argv[1]);
    if (!app.launched())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);

    CrashState state = CrashModel::initialState();
    CrashModel::advance(state, seed, 0, start);
    CrashDriver driver(app.counter());
    for (long step = start; step < start + steps; ++step) {
        CrashOp op = CrashModel::makeOp(seed, step, state);
        std::string why;
        if (stopAtWrite > 0)
            tilewiseStopAtWrite(step == start ? stopAtWrite : 0);
        bool done = driver.perform(op, why);
        if (stopAtWrite > 0)
            tilewiseStopAtWrite(0);
        if (!done) {
            std::fprintf(stderr, "step %ld (%s): %s refused\n", step, CrashModel::describe(op).c_str(), why.c_str());
            return 3;
        }
        CrashModel::apply(state, op);
        appendStepCount(logFd, step + 1);
    }
    ::close(logFd);
    return 0;
}
