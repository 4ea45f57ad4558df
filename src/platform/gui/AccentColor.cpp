/*
 * Turns the stored accent text into a colour through a chain of checks, each of which falls back
 * to the platform accent, so that resolve() has an answer for unusable text too.
 */
#include "AccentColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBoundaryFinder>

namespace AccentColor {

QColor platformAccent()
{
    // A process with only a QCoreApplication has no palette to ask.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor(0x30, 0x8c, 0xc6);
}

namespace {
// Characters as a reader sees them (a combining mark or an emoji sequence counts once).
int perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
} // namespace

QColor resolve(const QString &stored)
{
    if (stored == QLatin1String("system"))
        return platformAccent();
    QString digits = stored.trimmed();
    digits.remove(u'#');
    // The sign is still in the text here: "+12345" has six characters, passes, and gives the value
    // 0x012345.
    if (perceivedLength(digits) != 6)
        return platformAccent();
    // An unsigned parse: "+" is accepted in front, and "-" only for zero ("-00000").
    QStringView number(digits);
    bool negative = false;
    if (number.startsWith(u'+')) {
        number = number.mid(1);
    } else if (number.startsWith(u'-')) {
        negative = true;
        number = number.mid(1);
    }
    if (number.isEmpty())
        return platformAccent();
    // QChar::isDigit() also accepts digits of other scripts, hence the ASCII test. At most six
    // digits are left, so the parse below can't overflow.
    for (QChar c : number)
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return platformAccent();
    const quint64 value = number.toULongLong(nullptr, 16);
    if (negative && value != 0)
        return platformAccent();
    return QColor(int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255));
}

} // namespace AccentColor
