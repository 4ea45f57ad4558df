/*
 * Turns the library's layout preferences into values that QML can bind to, reading them afresh on
 * each call and keeping no copy. The flags go to FileMenus, which picks the design, controls and
 * indent, and the results come back as plain strings and numbers. One signal serves all the
 * notifying properties, so a change to one watched key makes bindings read each of them again.
 */
#include "LibraryLooks.h"

#include "FileMenus.h"
#include "LibraryKeys.h"
#include "Preferences.h"

#include <algorithm>

LibraryLooks::LibraryLooks(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    connect(&m_prefs, &Preferences::valueChanged, this, &LibraryLooks::onPreferenceChanged);
}

void LibraryLooks::onPreferenceChanged(const QString &key)
{
    // The row design and the panel's indent follow the layout too.
    static const QStringList keys{QLatin1String(LibraryKeys::CardExpand), QLatin1String(LibraryKeys::CardExpandRe),
                                  QLatin1String(LibraryKeys::CircleList), QLatin1String(LibraryKeys::UseListLayout)};
    // A getter that reads a further key needs it in this list, or its bindings keep the old value.
    if (keys.contains(key))
        emit changed();
}

int LibraryLooks::gridColumnCount(qreal width)
{
    // n columns have n - 1 gaps, so one extra gap is added to the width: 354 gives 366 / 122 = 3,
    // 353 gives 2, and 0 is raised to 1.
    return std::max(1, int((width + gridSpacing()) / (gridColumnMinimum() + gridSpacing())));
}

bool LibraryLooks::cardExpand() const
{
    return m_prefs.flag(QLatin1String(LibraryKeys::CardExpand));
}

bool LibraryLooks::cardExpandRe() const
{
    return m_prefs.flag(QLatin1String(LibraryKeys::CardExpandRe));
}

bool LibraryLooks::circleList() const
{
    return m_prefs.flag(QLatin1String(LibraryKeys::CircleList));
}

int LibraryLooks::panelIndent() const
{
    return FileMenus::panelIndent(m_prefs.flag(QLatin1String(LibraryKeys::UseListLayout)));
}

QString LibraryLooks::rowDesign() const
{
    const bool list = m_prefs.flag(QLatin1String(LibraryKeys::UseListLayout));
    return FileMenus::rowDesign(list, circleList()) == FileMenus::RowDesign::circle ? QStringLiteral("circle")
                                                                                  : QStringLiteral("tile");
}

QStringList LibraryLooks::rowTrailingControls() const
{
    QStringList controls;
    // Keeps FileMenus' order; a control without a case here is left out.
    for (const FileMenus::TrailingControl control : FileMenus::trailingControls(cardExpand(), cardExpandRe())) {
        switch (control) {
        case FileMenus::TrailingControl::customiseButton: controls.append(QStringLiteral("customiseButton")); break;
        case FileMenus::TrailingControl::expandChevron: controls.append(QStringLiteral("expandChevron")); break;
        case FileMenus::TrailingControl::plainChevron: controls.append(QStringLiteral("plainChevron")); break;
        }
    }
    return controls;
}

#include "moc_LibraryLooks.cpp"
