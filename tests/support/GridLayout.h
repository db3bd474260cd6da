#pragma once
// What a user sees of a grid's columns and of a window's place: the widths of the shown
// columns, whether every column shows whole, and whether a window stands centred on its screen.
// The tests that use these run on the offscreen platform with a screen of 1600 × 1000
// (tests/data/screens/1600x1000.json, see WIDE_SCREEN in tests/CMakeLists.txt).

#include "ui/DatasetGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace polcaro::test {

// The widths of the shown columns, left to right.
inline QList<int> shownWidths(const ui::DatasetGrid& grid) {
    QList<int> widths;
    const QHeaderView* header = grid.horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        if (!grid.isColumnHidden(header->logicalIndex(v)))
            widths << grid.columnWidth(header->logicalIndex(v));
    return widths;
}

// Every shown column is at least as wide as its title, and all of them show side by side
// without a horizontal scroll bar. Names the first column that does not, else empty.
inline QString columnNotShownWhole(const ui::DatasetGrid& grid) {
    QApplication::processEvents();  // the scroll bars follow the layout
    const QHeaderView* header = grid.horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (grid.isColumnHidden(c)) continue;
        const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
        if (grid.columnWidth(c) < header->sectionSizeHint(c))
            return title + QStringLiteral(": narrower than its title");
        if (header->sectionViewportPosition(c) + grid.columnWidth(c) > grid.viewport()->width())
            return title + QStringLiteral(": beyond the grid's right edge");
    }
    return {};
}

// The window's own area is centred on the available part of its screen (to a pixel).
inline bool isCentred(const QWidget& window) {
    const QPoint off = window.geometry().center() - window.screen()->availableGeometry().center();
    return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
}

}  // namespace polcaro::test
