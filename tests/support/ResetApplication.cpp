#include "support/ResetApplication.h"

#include "platform/backend/HeadlessRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalView.h"

#include <memory>

void resetApplication()
{
    auto& application = ui::Application::shared();
    application.setFirstResponder(nullptr);
    while (auto modal = application.topModal())
        application.dismissModal(*modal);
    // A test that held dismissals (as a browser's fade does) leaves none running.
    while (application.isDismissingModal())
        application.modalDismissalEnded();
    application.setKeyWindow(nullptr);
    application.setDelegate(nullptr);
    application.setIdleTimerDisabled(false);
    ui::Image::clearCache();
    application.setRenderer(std::make_unique<backend::HeadlessRenderer>());
}
