#pragma once
// Lays widgets out left to right and moves to a new line where the width runs out, so a row of
// buttons stays whole in a narrow window.
#include <QLayout>
#include <QList>

namespace quelvane::app {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0);
    ~FlowLayout() override;

    // `gap_before` pixels to the left of the widget when it is not first on its line.
    void addWidget(QWidget* widget, int gap_before);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    QList<int> gaps_;
    int spacing_;
};

}  // namespace quelvane::app
