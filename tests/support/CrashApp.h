#pragma once

#include "platform/ui/ApplicationMain.h"

#include <string>

class TilewiseViewController;

// The app started headless on a documents directory exactly as a new
// process starts it: fresh toolkit, preferences and time stamps, then the
// launch from the main layout and the counter screen's real load.
class CrashApp {
public:
    explicit CrashApp(const std::string& documents);
    ~CrashApp();
    CrashApp(const CrashApp&) = delete;
    CrashApp& operator=(const CrashApp&) = delete;

    bool launched() const { return m_launched.rootViewController != nullptr; }
    TilewiseViewController& counter() const;

private:
    ui::LaunchedApplication m_launched;
};
