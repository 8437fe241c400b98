#pragma once

#include <memory>
#include <string>

struct CrashOp;
class TilewiseViewController;
namespace ui {
class Control;
class View;
}

// Plays one step of a seeded session on the running app, through the
// screens as a player would: segments, fan buttons, alerts, the record
// list and its editor, the menu and the settings screen.
class CrashDriver {
public:
    explicit CrashDriver(TilewiseViewController& counter) : m_counter(counter) {}

    // False, with the reason, when a screen did not let the step through.
    bool perform(const CrashOp& op, std::string& why);

    // The first control under the view whose touch sends the named action.
    static std::shared_ptr<ui::Control> controlWithAction(ui::View& root, const std::string& action);

private:
    bool playHand(const CrashOp& op, std::string& why);
    bool turnWheel(const CrashOp& op, std::string& why);
    bool changeListedHand(const CrashOp& op, std::string& why);
    bool changeSettings(const CrashOp& op, std::string& why);
    bool toggleHalving(const CrashOp& op, std::string& why);
    bool reset(std::string& why);
    // The fan: its button, or 0 and 13 from the other-fan sheet.
    bool tapFan(int fan, std::string& why);
    bool playOtherKind(const CrashOp& op, std::string& why);
    bool changeRules(const CrashOp& op, std::string& why);
    bool openSettings(std::string& why);
    // 往績 over the record list, and back to the counter screen.
    bool openFinishedGames(std::string& why);
    bool closeFinishedGames(std::string& why);
    bool backUp(std::string& why);
    bool restore(std::string& why);
    bool deleteFinishedGame(const CrashOp& op, std::string& why);

    // Not owned: the running app's root controller.
    TilewiseViewController& m_counter;
};

// The driver executable: argv documents-dir seed step-log start-step [steps
// [stop-at-write]]. Plays steps from start-step on and appends the count of
// committed steps to the log after each one. With stop-at-write n > 0 the
// process kills itself at the n-th write of the first step (a file written,
// created, truncated, renamed or removed), before that write happens.
int runCrashDriver(int argc, char** argv);
