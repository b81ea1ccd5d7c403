/*
 * Grabs a widget into an RGB32 image, counts pixels per colour, and ranks colours by count so
 * tests can read the most and second most frequent painted colour. An empty image ranks nothing
 * and yields an invalid QColor.
 */
#include "support/widget_colours.h"

#include <algorithm>
#include <vector>

namespace quelvane::test {

QImage render(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::map<QRgb, int> colour_histogram(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    return counts;
}

namespace {

std::vector<std::pair<int, QRgb>> ranked(const QImage& image) {
    std::vector<std::pair<int, QRgb>> order;
    for (const auto& [rgb, n] : colour_histogram(image)) order.emplace_back(n, rgb);
    // Sorting through reverse iterators orders by descending count; equal counts fall back to the
    // larger QRgb first.
    std::sort(order.rbegin(), order.rend());
    return order;
}

}  // namespace

QColor dominant_colour(const QImage& image) {
    const auto order = ranked(image);
    return order.empty() ? QColor() : QColor::fromRgb(order[0].second);
}

QColor second_colour(const QImage& image) {
    const auto order = ranked(image);
    // A single-coloured image has no second entry and yields an invalid QColor.
    return order.size() < 2 ? QColor() : QColor::fromRgb(order[1].second);
}

}  // namespace quelvane::test
