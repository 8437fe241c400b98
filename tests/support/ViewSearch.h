#pragma once

#include <memory>
#include <string>

namespace ui {
class Button;
class View;
}

// The first button under `root` (itself included) with that title in its
// normal state, as the player reads it; nullptr without one.
std::shared_ptr<ui::Button> buttonTitled(ui::View& root, const std::string& title);

// The same, looking only at views the player can see: a hidden view and
// everything under it are passed over.
std::shared_ptr<ui::Button> shownButtonTitled(ui::View& root, const std::string& title);
