#include "support/CrashApp.h"

#include "app/Tilewise.h"
#include "counter/TilewiseViewController.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "store/Timestamps.h"
#include "support/ResetApplication.h"

#include <cstdlib>

CrashApp::CrashApp(const std::string& documents)
{
    foundation::setDocumentsDirectory(documents);
    ::setenv("TILEWISE_DOCUMENTS", documents.c_str(), 1);
    foundation::UserDefaults::resetStandardUserDefaults();
    store::Timestamps::resetForTesting();
    resetApplication();
    auto& registry = ui::ClassRegistry::shared();
    registry.clear();
    registry.registerClass<Tilewise>("Tilewise");
    registry.registerClass<TilewiseViewController>("TilewiseViewController");
    m_launched = ui::launchApplication("MainWindow");
}

CrashApp::~CrashApp()
{
    m_launched = {};
    resetApplication();
}

TilewiseViewController& CrashApp::counter() const
{
    return dynamic_cast<TilewiseViewController&>(*m_launched.rootViewController);
}
