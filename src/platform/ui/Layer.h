#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/Object.h"
#include "platform/ui/Rect.h"

#include <memory>
#include <vector>

namespace ui {

// A drawing layer. Every view has one; sublayers are drawn behind the view's
// subviews, in order.
class Layer : public Object, public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create();
    ~Layer() override;

    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // An index past the end appends.
    void insertSublayer(std::shared_ptr<Layer> layer, unsigned index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return m_superlayer; }

    // The view whose own layer this is (or whose layer holds it); may be null.
    View* owningView() const;

protected:
    Layer() = default;
    void changed();

private:
    friend class View;

    Rect m_frame;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr; // non-owning: the superlayer holds this one
    View* m_view = nullptr;        // non-owning: set for a view's own layer
};

} // namespace ui
