/*
 * Doubles each ampersand in a copy, leaving the caller's string unchanged.
 */
#include "MenuText.h"

QString MenuText::escaped(const QString &text)
{
    QString shown = text;
    return shown.replace(u'&', QStringLiteral("&&"));
}

#include "moc_MenuText.cpp"
