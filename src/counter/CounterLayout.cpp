#include "counter/TilewiseViewController.h"

#include "platform/ads/BannerView.h"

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
        for (int i = 0; i < m_numPlayers; ++i) {
            auto name = ui::Label::create(ui::Rect());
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
        placeWheelMarks();
    }
    keepTotalsClearOfSeatWinds();
}

// The seat winds across the wheels' middle, the names along their top edge.
void TilewiseViewController::placeWheelMarks()
{
    if (!m_pickerView)
        return;
    const ui::Rect picker = m_pickerView->frame();
    // 119 on the picker of 162 points at 48: its middle, less half a label.
    const double markTop = picker.y() + picker.height() / 2 - 10;
    if (auto screen = view()) {
        for (int i = 0; i < m_numPlayers; ++i) {
            if (auto mark = screen->viewWithTag(1000 + i))
                mark->setFrame(calcHistLblbRect(i, 0, static_cast<int>(markTop)));
        }
    }
    const double width = m_numPlayers > 0 ? picker.width() / m_numPlayers : 0;
    for (std::size_t i = 0; i < m_wheelNames.size(); ++i)
        m_wheelNames[i]->setFrame(ui::Rect(picker.x() + width * static_cast<double>(i) + 2, picker.y() + 1, width - 4, 15));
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
// Sideways, under the wheels: the rules line, and the banner's room.
constexpr double kRulesRow = 18;
constexpr double kBannerRoom = 50;

// A finger's height in points, rounded up to half a point, so that a row is
// never a hair short.
double fingerPoints()
{
    const double perPoint = ui::Screen::pixelsPerPoint() > 0 ? ui::Screen::pixelsPerPoint() : 1;
    return std::ceil(kFingerPixels / perPoint * 2) / 2;
}

void setTop(const std::shared_ptr<ui::View>& view, double y, double height)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(frame.x(), y, frame.width(), height));
}

} // namespace

// The screen's controls where its layout put them, across the width, so a
// turn back upright finds them there again.
void TilewiseViewController::rememberLayoutFrames()
{
    auto screen = view();
    std::vector<std::shared_ptr<ui::View>> rows{m_lblRules, m_segName, m_segNameLoser, m_btnDraw, m_btnFalseWin,
                                                m_btnPaid, m_btnOtherFan, m_btnUndo};
    for (const auto& child : screen->subviews()) {
        auto caption = std::dynamic_pointer_cast<ui::Label>(child);
        if (caption && caption->frame().x() < 40 && (caption->text() == "食糊" || caption->text() == "出銃"))
            rows.push_back(caption);
    }
    for (int tag = 1; tag <= 12; ++tag)
        rows.push_back(screen->viewWithTag(tag));
    for (const auto& row : rows) {
        if (row)
            m_layoutFrames.emplace_back(row, row->frame());
    }
}

// The display's shape decides: upright the rows stack under the wheels;
// turned sideways the wheels stand on the left and the rows on the right.
void TilewiseViewController::layOutControlsToHeight()
{
    auto screen = view();
    if (!screen)
        return;
    if (m_layoutFrames.empty())
        rememberLayoutFrames();
    for (const auto& [row, frame] : m_layoutFrames)
        row->setFrame(frame);
    const ui::Rect bounds = screen->bounds();
    const bool sideways = bounds.width() > bounds.height();
    if (m_pickerView) {
        const double before = m_pickerView->frame().height();
        // Sideways the wheels take the height the left pane has above the
        // banner and the rules line.
        m_pickerView->setFrame(sideways ? ui::Rect(0, 48, 320, bounds.height() - 48 - kRulesRow - kBannerRoom)
                                        : ui::Rect(0, 48, 320, 162));
        placeWheelMarks();
        if (m_pickerView->frame().height() != before)
            m_pickerView->reloadAllComponents();
    }
    if (sideways)
        layOutSideBySide();
    else
        layOutUnderTheWheels();
}

namespace {

std::shared_ptr<ui::View> captionOf(ui::View& screen, const char* text)
{
    for (const auto& child : screen.subviews()) {
        auto caption = std::dynamic_pointer_cast<ui::Label>(child);
        if (caption && caption->text() == text)
            return caption;
    }
    return nullptr;
}

// n views in a row from x across width, 'gap' apart, all as wide.
void spread(const std::vector<std::shared_ptr<ui::View>>& views, double x, double width, double gap, double y,
            double height)
{
    const double n = static_cast<double>(views.size());
    const double each = (width - gap * (n - 1)) / n;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i])
            views[i]->setFrame(ui::Rect(x + (each + gap) * static_cast<double>(i), y, each, height));
    }
}

} // namespace

// Sideways: the wheels, the buttons above them and the banner keep the left
// 320 points; the rules line sits under the wheels; the rows of names, of
// hand kinds and of fans fill the right pane from top to foot, the rows of
// names and kinds a finger tall, the fans taking the rest.
void TilewiseViewController::layOutSideBySide()
{
    auto screen = view();
    const ui::Rect bounds = screen->bounds();
    const double finger = fingerPoints();
    if (m_lblRules)
        m_lblRules->setFrame(ui::Rect(4, m_pickerView ? m_pickerView->frame().maxY() + 2 : 212, 312, kRulesRow - 4));
    if (m_bannerView)
        m_bannerView->setFrame(ui::Rect(0, bounds.height() - 50 + 1, 320, 50));

    const double left = 320 + 4;
    const double right = bounds.width() - 4;
    const double nameRow = std::max(finger, kNameRow);
    const double kindRow = std::max(finger, kKindRow);
    const double winnerTop = 6;
    const double loserTop = winnerTop + nameRow + kRowGap;
    const double kindTop = loserTop + nameRow + kRowGap;
    const double fanTop = kindTop + kindRow + kFanGap;
    const double fanRow = std::max(kFanRow, (bounds.height() - 5 - fanTop - kFanGap) / 2);
    constexpr double kCaption = 34;
    if (auto caption = captionOf(*screen, "食糊"))
        caption->setFrame(ui::Rect(left, winnerTop, kCaption, nameRow));
    if (auto caption = captionOf(*screen, "出銃"))
        caption->setFrame(ui::Rect(left, loserTop, kCaption, nameRow));
    const double segmentsLeft = left + kCaption + 2;
    if (m_segName)
        m_segName->setFrame(ui::Rect(segmentsLeft, winnerTop, right - segmentsLeft, nameRow));
    if (m_segNameLoser)
        m_segNameLoser->setFrame(ui::Rect(segmentsLeft, loserTop, right - segmentsLeft, nameRow));
    spread({m_btnDraw, m_btnFalseWin, m_btnPaid, m_btnOtherFan, m_btnUndo}, left, right - left, 3, kindTop, kindRow);
    std::vector<std::shared_ptr<ui::View>> upper, lower;
    for (int tag = 1; tag <= 12; ++tag)
        (tag <= 6 ? upper : lower).push_back(screen->viewWithTag(tag));
    spread(upper, left, right - left, kFanGap, fanTop, fanRow);
    spread(lower, left, right - left, kFanGap, fanTop + fanRow + kFanGap, fanRow);
}

// Upright, a taller display gives its extra height first to the two rows of
// names and the row of hand kinds, until each is a finger's height as drawn,
// and the rest to the two rows of fans; at the layout's height nothing moves.
void TilewiseViewController::layOutUnderTheWheels()
{
    auto screen = view();
    const double extra = std::max(0.0, screen->frame().height() - kLayoutHeight);
    const double finger = fingerPoints();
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
    setTop(captionOf(*screen, "食糊"), winnerTop, nameRow);
    setTop(captionOf(*screen, "出銃"), loserTop, nameRow);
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
