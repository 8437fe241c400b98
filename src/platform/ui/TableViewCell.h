#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

enum class TableViewCellStyle { Default, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

// One row of a table. The subtitle style has a smaller detail text below the
// main text; the default style has no detail label.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    // nullptr in the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return m_detailTextLabel; }
    // Holds no image until one is set.
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    void setFrame(Rect frame) override;
    // Called when the table hands the cell out again.
    virtual void prepareForReuse() {}

private:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    void layoutContent();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
};

} // namespace ui
