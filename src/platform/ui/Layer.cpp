#include "platform/ui/Layer.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Layer> Layer::create() { return std::shared_ptr<Layer>(new Layer()); }

Layer::~Layer()
{
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void Layer::setFrame(Rect frame)
{
    m_frame = frame;
    changed();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), static_cast<unsigned>(-1)); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, unsigned index)
{
    if (!layer || layer.get() == this)
        return;
    layer->removeFromSuperlayer();
    std::size_t at = std::min<std::size_t>(index, m_sublayers.size());
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(at), std::move(layer));
    changed();
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = m_superlayer;
    if (!parent)
        return;
    auto self = shared_from_this();
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_superlayer = nullptr;
    parent->changed();
}

View* Layer::owningView() const
{
    const Layer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return layer->m_view;
}

void Layer::changed()
{
    if (View* view = owningView())
        view->markDirty(ChangeStyle);
}

} // namespace ui
