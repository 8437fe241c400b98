#include "platform/ui/TableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier)
{
    std::shared_ptr<TableViewCell> cell(new TableViewCell(style, std::move(reuseIdentifier)));
    cell->addSubview(cell->m_imageView);
    cell->addSubview(cell->m_textLabel);
    if (cell->m_detailTextLabel)
        cell->addSubview(cell->m_detailTextLabel);
    cell->layoutContent();
    return cell;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)),
      m_textLabel(Label::create()), m_imageView(ImageView::create())
{
    m_textLabel->setBackgroundColor(std::nullopt);
    if (style == TableViewCellStyle::Subtitle) {
        m_textLabel->setFont(Font::boldSystemFontOfSize(16));
        m_detailTextLabel = Label::create();
        m_detailTextLabel->setFont(Font::systemFontOfSize(14));
        // Grey, but only as light as reads on the white cell (4.6:1).
        m_detailTextLabel->setTextColor(Color::colorWithRed(0x75 / 255.0, 0x75 / 255.0, 0x75 / 255.0, 1)
                                            .withDark(Color::colorWithRed(0xa8 / 255.0, 0xa8 / 255.0, 0xa8 / 255.0, 1)));
    } else {
        m_textLabel->setFont(Font::boldSystemFontOfSize(18));
    }
    // A dark colour scheme darkens the list and lightens its text.
    m_textLabel->setTextColor(Color::blackColor().withDark(Color::colorWithRed(0xf2 / 255.0, 0xf2 / 255.0, 0xf2 / 255.0, 1)));
    setBackgroundColor(Color::whiteColor().withDark(Color::colorWithRed(0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0, 1)));
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    markDirty(ChangeStyle);
}

void TableViewCell::setFrame(Rect frame)
{
    View::setFrame(frame);
    layoutContent();
}

void TableViewCell::layoutContent()
{
    double width = frame().width() - 20;
    double height = frame().height();
    if (m_detailTextLabel) {
        m_textLabel->setFrame(Rect(10, 2, width, height * 0.5));
        m_detailTextLabel->setFrame(Rect(10, height * 0.5, width, height * 0.45));
    } else {
        m_textLabel->setFrame(Rect(10, 0, width, height));
    }
}

} // namespace ui
