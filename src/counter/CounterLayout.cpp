#include "counter/TilewiseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "scoring/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

std::shared_ptr<ui::Image> stretchable(const std::string& name)
{
    auto image = ui::Image::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(12, 0) : nullptr;
}

const char* fanImageName(int tag)
{
    if (tag <= 3)
        return "cyanBtn.png";
    if (tag <= 6)
        return "greenBtn.png";
    if (tag <= 9)
        return "redBtn.png";
    return "purpleBtn.png";
}

} // namespace

ui::Rect TilewiseViewController::calcHistLblbRect(int i, int, int y) const
{
    // Before a load numPlayers is 0; the screen always seats four.
    const std::int32_t players = m_numPlayers > 0 ? m_numPlayers : 4;
    const std::int32_t w = 300 / players;
    const std::int64_t x = std::int64_t(w) * i + ((w - 50) / 2 - 23) + 75;
    return ui::Rect(static_cast<double>(x), y, 120, 16);
}

void TilewiseViewController::placePickerAndLabels()
{
    auto screen = view();
    if (m_pickerView) {
        m_pickerView->removeFromSuperview();
        m_pickerView->setFrame(ui::Rect(0, 48, 320, 162));
        screen->addSubview(m_pickerView);
    }
    for (int i = 0; i < m_numPlayers; ++i) {
        auto label = ui::Label::create(calcHistLblbRect(i, 0, 119));
        screen->addSubview(label);
        label->setTextColor(seatMarkColor());
        label->setText(Common::intToWind(i));
        if (i == 0)
            label->setTextColor(dealerMarkColor());
        label->setBackgroundColor(ui::Color::clearColor());
        label->setFont(ui::Font::systemFontOfSize(16));
        label->setTag(1000 + i);
    }
    // The seat winds move at every change of deal; the names stay, so a
    // player finds their wheel by name. They lie over the wheel's top edge
    // and let a finger through to the wheel.
    m_wheelNames.clear();
    if (m_pickerView && m_numPlayers > 0) {
        const ui::Rect picker = m_pickerView->frame();
        const double width = picker.width() / m_numPlayers;
        for (int i = 0; i < m_numPlayers; ++i) {
            auto name = ui::Label::create(ui::Rect(picker.x() + width * i + 2, picker.y() + 1, width - 4, 15));
            name->setFont(ui::Font::boldSystemFontOfSize(12));
            name->setTextAlignment(ui::TextAlignment::Center);
            name->setTextColor(ui::Color::colorWithRed(0x1c / 255.0, 0x5e / 255.0, 0x33 / 255.0, 1)
                                   .withDark(ui::Color::colorWithRed(0x8f / 255.0, 0xd1 / 255.0, 0x9e / 255.0, 1)));
            name->setBackgroundColor(ui::Color::colorWithRed(0xf4 / 255.0, 0xf4 / 255.0, 0xf0 / 255.0, 1)
                                         .withDark(ui::Color::colorWithRed(0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0, 1)));
            name->setUserInteractionEnabled(false);
            screen->insertSubview(name, screen->subviews().size() - static_cast<std::size_t>(m_numPlayers));
            m_wheelNames.push_back(name);
        }
    }
    keepTotalsClearOfSeatWinds();
}

void TilewiseViewController::showNamesOnWheels()
{
    for (std::size_t i = 0; i < m_wheelNames.size(); ++i)
        m_wheelNames[i]->setText(i < m_ar_Name.size() ? m_ar_Name[i] : std::string());
}

// The seat-wind marks sit over the wheels' centre band, at the left of their
// labels; each wheel lays its totals out in the space left of its mark.
void TilewiseViewController::keepTotalsClearOfSeatWinds()
{
    if (!m_pickerView || m_numPlayers <= 0)
        return;
    // One wheel per player, side by side across the picker.
    // The totals run from the wheel's edge to 2 points before the mark, so
    // that a total filling its room never touches the mark; the last wheel's
    // room (47 points) sets the one size all four draw their digits at.
    constexpr double kMargin = 0;
    constexpr double kGap = 2;
    const double width = m_pickerView->frame().width() / m_numPlayers;
    const double left = m_pickerView->frame().x();
    for (int c = 0; c < m_numPlayers; ++c) {
        double wheelLeft = left + width * c;
        double markLeft = calcHistLblbRect(c, 0, 119).x();
        double room = std::clamp(markLeft - wheelLeft, 0.0, width) - kMargin - kGap;
        m_pickerView->setTitleSpan(c, {kMargin, std::max(room, 0.0)});
    }
}

namespace {

// The layout's own rows under the wheels, at its height of 460 points.
constexpr double kLayoutHeight = 460;
constexpr double kNamesTop = 227;
constexpr double kNameRow = 26;
constexpr double kKindRow = 25;
constexpr double kFanRow = 46;
constexpr double kRowGap = 2;
constexpr double kFanGap = 4;
// A finger's height, in the display's own pixels.
constexpr double kFingerPixels = 44;

void setTop(const std::shared_ptr<ui::View>& view, double y, double height)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(frame.x(), y, frame.width(), height));
}

} // namespace

// A taller display gives its extra height first to the two rows of names and
// the row of hand kinds, until each is a finger's height as drawn, and the
// rest to the two rows of fans; at the layout's own height nothing moves.
void TilewiseViewController::layOutControlsToHeight()
{
    auto screen = view();
    if (!screen)
        return;
    const double extra = std::max(0.0, screen->frame().height() - kLayoutHeight);
    const double perPoint = ui::Screen::pixelsPerPoint() > 0 ? ui::Screen::pixelsPerPoint() : 1;
    // Rounded up to half a point, so that the row is never a hair short.
    const double finger = std::ceil(kFingerPixels / perPoint * 2) / 2;
    const double wanted = std::max(0.0, finger - kNameRow) * 2 + std::max(0.0, finger - kKindRow);
    const double share = wanted > 0 ? std::min(1.0, extra / wanted) : 0;
    const double nameRow = kNameRow + std::max(0.0, finger - kNameRow) * share;
    const double kindRow = kKindRow + std::max(0.0, finger - kKindRow) * share;
    const double fanRow = kFanRow + std::max(0.0, extra - wanted) / 2;

    const double winnerTop = kNamesTop;
    const double loserTop = winnerTop + nameRow + kRowGap;
    const double kindTop = loserTop + nameRow + kRowGap;
    const double fanTop = kindTop + kindRow + kRowGap;
    setTop(m_segName, winnerTop, nameRow);
    setTop(m_segNameLoser, loserTop, nameRow);
    // The captions before the two rows of names stand level with them.
    for (const auto& child : screen->subviews()) {
        auto caption = std::dynamic_pointer_cast<ui::Label>(child);
        if (caption && caption->frame().x() < 40 && (caption->text() == "食糊" || caption->text() == "出銃"))
            setTop(caption, caption->text() == "食糊" ? winnerTop : loserTop, nameRow);
    }
    for (const auto& kind : {m_btnDraw, m_btnFalseWin, m_btnPaid, m_btnOtherFan, m_btnUndo})
        setTop(kind, kindTop, kindRow);
    for (int tag = 1; tag <= 12; ++tag)
        setTop(screen->viewWithTag(tag), tag <= 6 ? fanTop : fanTop + fanRow + kFanGap, fanRow);
}

void TilewiseViewController::styleFanButtons()
{
    auto pressed = stretchable("l6alL.png");
    m_ar_btnMultipler.clear();
    for (int tag = 1; tag <= 12; ++tag) {
        auto button = std::dynamic_pointer_cast<ui::Button>(view()->viewWithTag(tag));
        if (!button)
            continue;
        m_ar_btnMultipler.push_back(button);
        button->addTarget(ui::ControlEvent::TouchUpInside, "btnMultiplerClicked:",
                          [this](ui::Control& sender) { btnMultiplerClicked(sender); });
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundImage(ui::Image::imageNamed(fanImageName(tag)));
        button->setBackgroundImage(pressed, ui::ControlState::Highlighted);
    }
}

void TilewiseViewController::styleActionButtons()
{
    if (m_btnRecord)
        m_btnRecord->setTitle("紀錄");
    if (m_btnMenu)
        m_btnMenu->setTitle("選單");
    m_ar_button.clear();
    for (const auto& button : {m_btnDice, m_btnRecord, m_btnMenu})
        if (button)
            m_ar_button.push_back(button);
    auto normal = stretchable("action-normal.png");
    auto pressed = stretchable("action-pressed.png");
    for (const auto& button : m_ar_button) {
        button->setBackgroundImage(normal);
        button->setBackgroundImage(pressed, ui::ControlState::Highlighted);
    }
    if (m_btnFacebook) {
        m_btnFacebook->setBackgroundImage(ui::Image::imageNamed("LikeButton.gif"));
        m_btnFacebook->setBackgroundImage(pressed, ui::ControlState::Highlighted);
    }
}

void TilewiseViewController::insertBackgroundGradient()
{
    auto screen = view();
    auto gradient = ui::GradientLayer::create();
    gradient->setFrame(screen->bounds());
    const auto green = ui::Color::colorWithRed(0, 128.0 / 255.0, 0, 1);
    // Under a dark colour scheme the light top gives way to a dark grey.
    const auto top = ui::Color::whiteColor().withDark(ui::Color::colorWithRed(0x2b / 255.0, 0x2b / 255.0, 0x2b / 255.0, 1));
    gradient->setColors({top, green});
    screen->layer().insertSublayer(gradient, 0);
}
