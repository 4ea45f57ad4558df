#pragma once

#include <QList>
#include <QString>

// What a quiz file's card menu, list-row menu and swipe actions offer, and how its list row is drawn.
// The entries depend only on the flags and the file's state given here, so the screens show them as
// they come.
namespace FileMenus {

enum class Action { toggleExpanded, cycleColor, cycleSecondColor, cycleSymbol, editTags, togglePin, share, move,
                    archive, unarchive, remove };

struct Entry
{
    Action action = Action::share;
    QString title;
    QString symbol;
    QString tint; // swipe actions: a colour name, or "firstColor" / "secondColor" for the card's own
    bool destructive = false;

    bool operator==(const Entry &other) const = default;
};

struct FileState
{
    bool cardExpand = false;    // "AB_cardexpand": the inline panel replaces the colour and symbol steps
    bool useListLayout = false; // the list was chosen, not forced by a narrow window
    bool pinned = false;
    bool archived = false;      // directly inside the library's "Archive"
    bool expanded = false;      // this file's panel is the open one
};

QList<Entry> gridCardMenu(const FileState &state);
QList<Entry> listRowMenu(const FileState &state);
// In order; the first runs on a full swipe.
QList<Entry> leadingSwipe(const FileState &state);
QList<Entry> trailingSwipe(const FileState &state);

enum class RowDesign { circle, tile };
// The circle design only when the list was chosen and "AB_circlelist" is on.
RowDesign rowDesign(bool useListLayout, bool circleList);

enum class TrailingControl { customiseButton, expandChevron, plainChevron };
// The tile row's controls after its texts, by "AB_cardexpand" and "AB_cardexpandre".
QList<TrailingControl> trailingControls(bool cardExpand, bool cardExpandRe);

// The row's name: the file name without its extension, as stored (no marker trimming, unlike cards).
QString rowTitle(const QString &path);
// The extension in upper case ("LUMORETN", "LUMORETBUNDLE").
QString extensionLabel(const QString &path);
// How far an open panel under a list row is indented: in line with the name next to the tile.
int panelIndent(bool useListLayout);

} // namespace FileMenus
