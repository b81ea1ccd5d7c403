/*
 * Implements FlowLayout by keeping each item in items_ and its gap in gaps_ at the same index,
 * updating both on every add and take. One routine, arrange, both places the items for setGeometry
 * and measures the height for heightForWidth, while sizeHint assumes everything fits on a single
 * line.
 */
#include "app/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace quelvane::app {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes each one taken here; deleting a QWidgetItem leaves its
// widget alive.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addWidget(QWidget* widget, int gap_before) {
    addChildWidget(widget);
    items_.append(new QWidgetItem(widget));
    gaps_.append(gap_before);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    gaps_.append(0);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    // The gap at the same index goes too, so gaps_ stays aligned with items_.
    gaps_.removeAt(index);
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One line when there is room for it.
    int width = 0, height = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const QSize hint = items_[i]->sizeHint();
        width += hint.width() + (i ? gaps_[i] : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Wraps an item when its gap plus width would pass the area's right edge: in a 200 px area with
// three 80 px buttons and gap 10, the second spans 90 to 170 and the third would end at 260, so it
// starts a new line at the left, one line height plus spacing_ lower, without its gap. An item
// that is first on its line is never wrapped. Returns the height used, counted from rect's top.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), line_height = 0;
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        const bool first_on_line = x == area.x();
        int left = first_on_line ? x : x + gaps_[i];
        if (!first_on_line && left + hint.width() > area.right() + 1) {
            x = area.x();
            y += line_height + spacing_;
            line_height = 0;
            left = x;
        }
        if (apply) item->setGeometry(QRect(QPoint(left, y), hint));
        x = left + hint.width();
        line_height = std::max(line_height, hint.height());
    }
    const QMargins m = contentsMargins();
    return y + line_height - rect.y() + m.bottom();
}

}  // namespace quelvane::app
