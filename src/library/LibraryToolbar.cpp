/*
 * Answers which library controls show, reading the preferences afresh on each call and caching
 * nothing. The toolbar's button getters rule out the simple mode first, while the two rows below
 * the content look at their flags alone. When a preference from a fixed list of keys changes, one
 * changed() makes the bindings read the properties again.
 */
#include "LibraryToolbar.h"

#include "ABFlags.h"
#include "LibraryKeys.h"
#include "LibraryModes.h"
#include "Preferences.h"

#include <algorithm>
#include <iterator>

namespace {

// The newer layout; with nothing stored it reads as the key table says, as on the debug screen.
bool relayout(const Preferences &prefs)
{
    return ABFlags::isOn(prefs, PreferenceKeys::Relayout.key());
}

} // namespace

LibraryToolbar::LibraryToolbar(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    connect(&m_prefs, &Preferences::valueChanged, this, &LibraryToolbar::onPreferenceChanged);
}

void LibraryToolbar::onPreferenceChanged(const QString &key)
{
    // A key that a getter starts to read belongs here too, or its controls keep their old state
    // until another listed key changes.
    static const char *const keys[] = {LibraryKeys::LibraryMode, LibraryKeys::RefreshInToolbar, LibraryKeys::AB,
                                       LibraryKeys::Relayout,    LibraryKeys::Apkg,             ABFlags::GlassyScan};
    if (std::any_of(std::begin(keys), std::end(keys), [&key](const char *k) { return key == QLatin1String(k); }))
        emit changed();
}

bool LibraryToolbar::flag(const char *key) const
{
    return ABFlags::isOn(m_prefs, QString::fromLatin1(key));
}

bool LibraryToolbar::toolbarReduced() const
{
    return LibraryModes::isSimpleMode(m_prefs);
}

bool LibraryToolbar::showReloadButton() const
{
    return !toolbarReduced() && flag(LibraryKeys::RefreshInToolbar) && flag(LibraryKeys::AB);
}

bool LibraryToolbar::showStatsButton() const
{
    return !toolbarReduced() && !relayout(m_prefs);
}

bool LibraryToolbar::showImportButton() const
{
    // The plain borderless button; the glass variant exists only on the newer look.
    return !toolbarReduced() && relayout(m_prefs) && flag(LibraryKeys::Apkg) && !flag(ABFlags::GlassyScan);
}

// The row goes as soon as RefreshInToolbar is on, whereas the toolbar's reload button also needs
// AB and a mode other than the simple one.
bool LibraryToolbar::showsRefreshButton() const
{
    return !m_prefs.flag(QLatin1String(LibraryKeys::RefreshInToolbar));
}

// Needs the older layout, and showImportButton() the newer one, so the two never show together.
bool LibraryToolbar::showsFilePicker() const
{
    return !relayout(m_prefs) && m_prefs.flag(QLatin1String(LibraryKeys::Apkg));
}

#include "moc_LibraryToolbar.cpp"
