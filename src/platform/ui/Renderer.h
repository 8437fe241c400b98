#pragma once

#include "platform/ui/Forward.h"

#include <cstdint>
#include <string>

namespace ui {

// What the toolkit tells the backend that draws it; each backend implements
// this. Views mark what changed; at the end of each event the backend
// flushes, reading the view tree itself (it keeps no copy of UI state). A view passed here stays valid until viewDestroyed is
// called with its id, so a backend may keep pointers to its dirty views until
// the flush. It also serves the platform's outside services.
class Renderer {
public:
    virtual ~Renderer() = default;

    // changes: a mask of ViewChange.
    virtual void viewChanged(View& view, unsigned changes) = 0;
    // Taken out of its superview; it may come back or be destroyed later.
    virtual void viewRemoved(View& view) = 0;
    virtual void viewDestroyed(std::uint64_t viewId) = 0;
    virtual void modalPresented(ModalView& modal) = 0;
    virtual void modalDismissed(ModalView& modal) = 0;
    virtual void firstResponderChanged(Control* control) = 0;
    // The end of an event: apply every change marked since the last flush.
    virtual void flush() = 0;

    virtual void idleTimerDisabledChanged(bool disabled) = 0;
    // Called with https addresses only.
    virtual void openURL(const std::string& url) = 0;
};

} // namespace ui
