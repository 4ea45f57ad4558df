#include "DialogLooks.h"

#include "AppTheme.h"

#include <QQmlContext>
#include <QQmlProperty>

void DialogLooks::makeReadable(QObject *dialog)
{
    if (!dialog)
        return;
    // The dialog's window is a popup it owns (through its platform helper); a native dialog has none.
    const QList<QObject *> owned = dialog->findChildren<QObject *>();
    for (QObject *popup : owned) {
        // The attached "Material" names resolve through the imports of the style's file that made the popup.
        QQmlContext *context = qmlContext(popup);
        if (!context || !popup->inherits("QQuickPopup"))
            continue;
        QQmlProperty accent(popup, QStringLiteral("Material.accent"), context);
        if (!accent.isValid())
            continue;
        const int materialDark = 1;
        const bool dark = QQmlProperty::read(popup, QStringLiteral("Material.theme"), context).toInt() == materialDark;
        accent.write(AppTheme::readableTint(AppTheme::shared().accent(), dark));
    }
}
