#include "counter/TilewiseViewController.h"

#include "platform/db/Database.h"
#include "platform/foundation/Log.h"
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kChunk = PickerRowList::kChunk;
constexpr int kMoveMargin = 6144;

std::int64_t chunksFor(std::int64_t rows) { return (rows + kChunk - 1) / kChunk * kChunk; }

} // namespace

// The wheels' data.

int TilewiseViewController::numberOfComponentsInPickerView(ui::PickerView&)
{
    return static_cast<int>(m_ar_pickerData.size());
}

int TilewiseViewController::numberOfRowsInComponent(ui::PickerView&, int component)
{
    if (component < 0 || component >= static_cast<int>(m_ar_pickerData.size()))
        return 0;
    return m_ar_pickerData[static_cast<std::size_t>(component)].count();
}

std::string TilewiseViewController::titleForRow(ui::PickerView& picker, int row, int component)
{
    if (row < 0 || row >= numberOfRowsInComponent(picker, component))
        return {};
    return m_ar_pickerData[static_cast<std::size_t>(component)].textAt(row);
}

void TilewiseViewController::didSelectRow(ui::PickerView& picker, int row, int component)
{
    if (row < kChunk)
        incPickerUpperItem(component);
    else if (row >= numberOfRowsInComponent(picker, component) - kChunk)
        incPickerLowerItem(component);
    saveScore(true);
}

// Selections.

void TilewiseViewController::setPickerAt0(int component)
{
    if (!m_pickerView || component < 0 || component >= static_cast<int>(m_ar_pickerData.size()))
        return;
    const PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(component)];
    // The row whose value is 0: n + b - 1 with b the bottom value.
    m_pickerView->selectRow(static_cast<int>(list.count() + list.last() - 1), component, false);
}

void TilewiseViewController::doResetPicker()
{
    if (!m_pickerView)
        return;
    for (int c = 0; c < m_pickerView->numberOfComponents(); ++c)
        setPickerAt0(c);
}

int TilewiseViewController::doCheckLimAndSelect(int amount, int col) { return moveTotal(amount, col); }

int TilewiseViewController::doCheckLowerLimAndSelect(int amount, int col)
{
    return moveTotal(-std::int64_t(amount), col);
}

int TilewiseViewController::moveTotal(std::int64_t delta, int col)
{
    if (!m_pickerView || col < 0 || col >= static_cast<int>(m_ar_pickerData.size()))
        return -1;
    const PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(col)];
    std::int64_t target = std::int64_t(m_pickerView->selectedRowInComponent(col)) - delta;
    if (target < kMoveMargin) {
        growTop(col, chunksFor(kMoveMargin - target));
        target = std::int64_t(m_pickerView->selectedRowInComponent(col)) - delta;
    } else if (target >= std::int64_t(list.count()) - kMoveMargin) {
        growBottom(col, chunksFor(target - (std::int64_t(list.count()) - kMoveMargin) + 1));
    }
    // Where the list could not grow far enough the total stops at its end.
    const int row = static_cast<int>(std::clamp<std::int64_t>(target, 0, list.count() - 1));
    m_pickerView->selectRow(row, col, false);
    return row;
}

// Growth.

void TilewiseViewController::incPickerUpperItem(int component) { incPickerUpperItem(component, component); }

void TilewiseViewController::incPickerUpperItem(int component, int inComponent)
{
    growTop(inComponent, kChunk);
}

void TilewiseViewController::incPickerLowerItem(int component) { incPickerLowerItem(component, component); }

void TilewiseViewController::incPickerLowerItem(int component, int inComponent)
{
    growBottom(inComponent, kChunk);
}

int TilewiseViewController::growTop(int col, std::int64_t rows)
{
    if (!m_pickerView || col < 0 || col >= static_cast<int>(m_ar_pickerData.size()))
        return 0;
    const PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(col)];
    const int selected = m_pickerView->selectedRowInComponent(col);
    const int before = list.count();
    AddItemToPicker(static_cast<int>(std::clamp<std::int64_t>(rows, 0, INT_MAX)), col, col);
    const int added = list.count() - before;
    if (added > 0)
        m_pickerView->selectRow(selected + added, col, false);
    return added;
}

int TilewiseViewController::growBottom(int col, std::int64_t rows)
{
    if (col < 0 || col >= static_cast<int>(m_ar_pickerData.size()))
        return 0;
    const PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(col)];
    const int before = list.count();
    AddItemToPickerBottom(static_cast<int>(std::clamp<std::int64_t>(rows, 0, INT_MAX)), col, col);
    return list.count() - before;
}

// Rows are ints and so are totals: a list stops growing where its row count
// or its end value would leave that range.
void TilewiseViewController::AddItemToPicker(int count, int component, int inComponent)
{
    if (inComponent < 0 || inComponent >= static_cast<int>(m_ar_pickerData.size()))
        return;
    PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(inComponent)];
    const std::int64_t room = std::min<std::int64_t>(INT_MAX - std::int64_t(list.count()), INT_MAX - list.first());
    const int rows = static_cast<int>(std::clamp<std::int64_t>(count, 0, room));
    if (rows == 0)
        return;
    list.prepend(rows);
    if (m_pickerView)
        m_pickerView->reloadComponent(inComponent);
}

void TilewiseViewController::AddItemToPickerBottom(int count, int component, int inComponent)
{
    if (inComponent < 0 || inComponent >= static_cast<int>(m_ar_pickerData.size()))
        return;
    PickerRowList& list = m_ar_pickerData[static_cast<std::size_t>(inComponent)];
    const std::int64_t room = std::min<std::int64_t>(INT_MAX - std::int64_t(list.count()), list.last() - INT_MIN);
    const int rows = static_cast<int>(std::clamp<std::int64_t>(count, 0, room));
    if (rows == 0)
        return;
    list.append(rows);
    if (m_pickerView)
        m_pickerView->reloadComponent(inComponent);
}

// The store.

void TilewiseViewController::doUpdatePickerFromSql()
{
    doResetPicker();
    if (!isStoreOpen())
        return;
    db::ResultSet rs = m_db->executeQuery("SELECT * FROM accuScore where gameId = ? order by time desc", {m_gameId});
    if (rs.next()) {
        static const char* const columns[4] = {"player1", "player2", "player3", "player4"};
        for (int i = 0; i < m_numPlayers && i < 4; ++i) {
            const int total = rs.intForColumn(columns[i]);
            foundation::log("%d %d", {i, total});
            if (total != 0)
                moveTotal(total, i);
        }
    }
    rs.close();
}
