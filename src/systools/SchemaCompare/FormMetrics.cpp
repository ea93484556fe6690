/*
 * Converts the window measures from twips to pixel rectangles and builds the font the windows were
 * laid out with.
 */
#include "FormMetrics.h"

#include "host/Environment.h"


QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(host::twipsToPixels(left), host::twipsToPixels(top), host::twipsToPixels(width),
                 host::twipsToPixels(height));
}

QFont formFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}
