/*
 * Translates the symbol names used by the screens into ligature names of the Material Icons font
 * with one lookup in a constant hash; nothing is drawn here and no state changes between calls.
 */
#include "ContentSymbols.h"

#include <QHash>

// The match is exact and case-sensitive, with no fallback from a variant to its base name:
// "star.fill" gives "star", but plain "star" has no entry and gives an empty string.
QString ContentSymbols::glyph(const QString &name)
{
    // Built on the first call and kept for the life of the process; the language makes that first
    // construction thread-safe, and the hash is const afterwards. Several keys may share one
    // glyph, as "folder" and "folder.fill" or "tag" and "tag.fill" do, so the table can't be
    // reversed. Keys must stay unique, because a repeated key would keep just one of its glyphs.
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("create_new_folder")},
        {QStringLiteral("questionmark.text.page.fill"), QStringLiteral("quiz")},
        {QStringLiteral("trophy"), QStringLiteral("emoji_events")},
        {QStringLiteral("star.fill"), QStringLiteral("star")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("file_copy")},
        {QStringLiteral("globe"), QStringLiteral("public")},
        {QStringLiteral("battery.100percent.bolt"), QStringLiteral("battery_charging_full")},
        {QStringLiteral("chart.xyaxis.line"), QStringLiteral("show_chart")},
        {QStringLiteral("hammer.fill"), QStringLiteral("construction")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("chart.bar.fill"), QStringLiteral("bar_chart")},
        {QStringLiteral("document.viewfinder.fill"), QStringLiteral("document_scanner")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("settings")},
        {QStringLiteral("switch.2"), QStringLiteral("tune")},
        {QStringLiteral("trash"), QStringLiteral("delete")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("description")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron_right")},
        {QStringLiteral("ellipsis"), QStringLiteral("more_horiz")},
        {QStringLiteral("play.fill"), QStringLiteral("play_arrow")},
        {QStringLiteral("book"), QStringLiteral("menu_book")},
        {QStringLiteral("key.fill"), QStringLiteral("vpn_key")},
        {QStringLiteral("waveform"), QStringLiteral("graphic_eq")},
        {QStringLiteral("tag"), QStringLiteral("sell")},
        {QStringLiteral("tag.fill"), QStringLiteral("sell")},
        {QStringLiteral("arrow.right.doc"), QStringLiteral("drive_file_move")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("dashboard")},
        {QStringLiteral("person.3.fill"), QStringLiteral("groups")},
        {QStringLiteral("xmark"), QStringLiteral("close")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("cancel")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("pencil"), QStringLiteral("edit")},
        {QStringLiteral("sparkles"), QStringLiteral("auto_awesome")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("error_outline")},
        {QStringLiteral("books.vertical.fill"), QStringLiteral("library_books")},
        {QStringLiteral("ladybug"), QStringLiteral("bug_report")},
        {QStringLiteral("circle.fill"), QStringLiteral("circle")},
    };
    // value() returns a default-constructed QString for an unknown name and adds nothing to the
    // hash, so a caller can test the result with isEmpty().
    return glyphs.value(name);
}
