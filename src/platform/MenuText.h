#pragma once

#include <QObject>
#include <QString>

// Menu items, buttons and delegates read "&" as the mark of their shortcut letter ("Color & Symbol" would
// show "Color _Symbol" and answer Alt+Space). Texts from data or from symbol names go through escaped()
// before such a control shows them; QML calls it as MenuText.escaped().
class MenuText : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Every "&" doubled, so the control shows it as written and takes no shortcut from it.
    Q_INVOKABLE static QString escaped(const QString &text);
};
