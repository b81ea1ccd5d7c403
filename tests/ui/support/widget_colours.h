#pragma once
// Reads back the colours a widget really paints, by rendering it.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <map>

namespace quelvane::test {

QImage render(QWidget* widget);

// How many pixels of each colour the rendering of `widget` has.
std::map<QRgb, int> colour_histogram(const QImage& image);

// The most frequent colour (a widget's face) and the most frequent one other than it.
QColor dominant_colour(const QImage& image);
QColor second_colour(const QImage& image);

}  // namespace quelvane::test
