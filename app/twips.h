// The window's layout is given in twips (1/1440 inch); Qt places widgets in logical
// pixels, so the layout follows the screen's logical DPI and stays right on HiDPI.
#pragma once

#include <QRect>
#include <QtMath>

namespace marlith {

inline constexpr double TwipsPerInch = 1440.0;

inline int TwipsToPixels(int twips, double logicalDpi) {
    return qRound(twips * logicalDpi / TwipsPerInch);
}

inline QRect TwipsRect(int left, int top, int width, int height, double logicalDpi) {
    return {TwipsToPixels(left, logicalDpi), TwipsToPixels(top, logicalDpi),
            TwipsToPixels(width, logicalDpi), TwipsToPixels(height, logicalDpi)};
}

} // namespace marlith
