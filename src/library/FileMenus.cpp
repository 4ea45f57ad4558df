/*
 * Builds the action lists for a quiz file's menus and swipes, and makes the small choices about
 * how its list row is drawn. Private helpers make single entries from the file's state, and the
 * public functions put them in order. The card-expand flag swaps the three cycling entries for one
 * panel entry in the menus; on swipes it drops them and changes the side that holds Move and
 * Archive. Nothing is kept between calls, so callers ask again after a state change.
 */
#include "FileMenus.h"

#include "FilePaths.h"
#include "LibraryStorage.h"

#include <QCoreApplication>

namespace FileMenus {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("FileMenus", text); }

Entry entry(Action action, const QString &title, const QString &symbol, const QString &tint = {},
            bool destructive = false)
{
    Entry made;
    made.action = action;
    made.title = title;
    made.symbol = symbol;
    made.tint = tint;
    made.destructive = destructive;
    return made;
}

Entry expandEntry(const FileState &state)
{
    return entry(Action::toggleExpanded, state.expanded ? tr("Hide Color & Symbol") : tr("Color & Symbol"),
                 QStringLiteral("slider.horizontal.3"));
}

// The tints "firstColor" and "secondColor" are placeholders for the card's own colours, which
// whoever draws the swipe has to resolve; "purple" is a plain colour name.
QList<Entry> cycleEntries()
{
    return {entry(Action::cycleColor, tr("Change Color"), QStringLiteral("paintpalette.fill"),
                  QStringLiteral("firstColor")),
            entry(Action::cycleSecondColor, tr("Change Second Color"), QStringLiteral("paintpalette"),
                  QStringLiteral("secondColor")),
            entry(Action::cycleSymbol, tr("Change Symbol"), QStringLiteral("sparkles"), QStringLiteral("purple"))};
}

// In every menu whatever the panel flags say: the customise panel is not the only way to a file's tags.
Entry editTagsEntry()
{
    return entry(Action::editTags, tr("Edit Tags\u2026"), QStringLiteral("tag"));
}

Entry pinEntry(const FileState &state)
{
    return entry(Action::togglePin, state.pinned ? tr("Unpin") : tr("Pin"),
                 state.pinned ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"),
                 QStringLiteral("orange"));
}

Entry shareEntry()
{
    return entry(Action::share, tr("Share"), QStringLiteral("square.and.arrow.up"), QStringLiteral("blue"));
}

Entry moveEntry()
{
    return entry(Action::move, tr("Move to Folder"), QStringLiteral("folder"), QStringLiteral("blue"));
}

// Archive and Unarchive are separate actions, not one toggle like the pin, so the handler learns
// the direction from the action itself.
Entry archiveEntry(const FileState &state)
{
    if (state.archived)
        return entry(Action::unarchive, tr("Unarchive"), QStringLiteral("tray.and.arrow.up.fill"),
                     QStringLiteral("green"));
    return entry(Action::archive, tr("Archive"), QStringLiteral("archivebox.fill"), QStringLiteral("gray"));
}

Entry deleteEntry()
{
    return entry(Action::remove, tr("Delete"), QStringLiteral("trash.fill"), QStringLiteral("red"), true);
}

// Menus carry no tints.
QList<Entry> untinted(QList<Entry> entries)
{
    // The list came in by value, so clearing the tints here leaves the caller's entries alone.
    for (Entry &entry : entries)
        entry.tint.clear();
    return entries;
}

} // namespace

QList<Entry> gridCardMenu(const FileState &state)
{
    QList<Entry> entries;
    if (state.cardExpand)
        entries.append(expandEntry(state));
    else
        entries.append(cycleEntries());
    entries.append({editTagsEntry(), pinEntry(state), shareEntry(), moveEntry(), archiveEntry(state), deleteEntry()});
    return untinted(entries);
}

QList<Entry> listRowMenu(const FileState &state)
{
    QList<Entry> entries;
    if (state.cardExpand)
        entries.append(expandEntry(state));
    else
        entries.append(cycleEntries());
    entries.append({editTagsEntry(), pinEntry(state), archiveEntry(state)});
    return untinted(entries);
}

// Since the first entry runs on a full swipe, the order matters: Share leads unless the list was
// chosen, then Change Color, or Pin when the inline panel is on.
QList<Entry> leadingSwipe(const FileState &state)
{
    QList<Entry> entries;
    if (!state.useListLayout)
        entries.append(shareEntry());
    if (!state.cardExpand)
        entries.append(cycleEntries());
    entries.append(pinEntry(state));
    if (state.cardExpand)
        entries.append({moveEntry(), archiveEntry(state)});
    return entries;
}

// Delete comes first and so runs on a full swipe. Move and Archive sit here just when
// leadingSwipe() leaves them out, so the two sides together offer them once.
QList<Entry> trailingSwipe(const FileState &state)
{
    QList<Entry> entries{deleteEntry()};
    if (!state.cardExpand)
        entries.append({moveEntry(), archiveEntry(state)});
    return entries;
}

RowDesign rowDesign(bool useListLayout, bool circleList)
{
    return useListLayout && circleList ? RowDesign::circle : RowDesign::tile;
}

QList<TrailingControl> trailingControls(bool cardExpand, bool cardExpandRe)
{
    // With both flags on the expand chevron stands alone; with cardExpand alone the button and
    // plain chevron show; with cardExpandRe alone nothing does; with neither, the plain chevron.
    if (cardExpand)
        return cardExpandRe ? QList<TrailingControl>{TrailingControl::expandChevron}
                            : QList<TrailingControl>{TrailingControl::customiseButton, TrailingControl::plainChevron};
    return cardExpandRe ? QList<TrailingControl>{} : QList<TrailingControl>{TrailingControl::plainChevron};
}

QString rowTitle(const QString &path)
{
    return LibraryStorage::deletingPathExtension(FilePaths::lastComponent(path));
}

QString extensionLabel(const QString &path)
{
    // QString::toUpper() ignores the system locale, so an "i" becomes a plain "I" under Turkish
    // settings too.
    return LibraryStorage::pathExtension(FilePaths::lastComponent(path)).toUpper();
}

int panelIndent(bool useListLayout)
{
    return useListLayout ? 0 : 76;
}

} // namespace FileMenus
