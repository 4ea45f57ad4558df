/*
 * Turns symbolic icon names into one-character strings that show as icons when drawn in the
 * Material Icons font. A single constant hash holds the pairs, and both public functions read it
 * through table(), so a name that can be listed can also be looked up. The hash is built on the
 * first call to either function and is not changed afterwards, which means there is no setup step
 * and no required order of calls. The code only supplies text: choosing the font, and deciding
 * what to show for an unknown name, is left to the caller.
 */
#include "Symbols.h"

#include <QHash>

namespace Symbols {

namespace {

// Code points of the Material Icons font; its icon name follows each.
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("apple.intelligence"), QStringLiteral("\ue65f")},            // auto_awesome
        {QStringLiteral("apple.intelligence.badge.xmark"), QStringLiteral("\ue14b")},  // block
        {QStringLiteral("apple.terminal.fill"), QStringLiteral("\ueb8e")},           // terminal
        {QStringLiteral("archivebox.fill"), QStringLiteral("\ue149")},               // archive
        {QStringLiteral("arrow.clockwise"), QStringLiteral("\ue5d5")},               // refresh
        {QStringLiteral("arrow.counterclockwise.circle.fill"), QStringLiteral("\ue9d8")}, // replay_circle_filled
        {QStringLiteral("arrow.down"), QStringLiteral("\ue5db")},                    // arrow_downward
        {QStringLiteral("arrow.right.doc"), QStringLiteral("\ue675")},               // drive_file_move
        {QStringLiteral("arrow.up"), QStringLiteral("\ue5d8")},                      // arrow_upward
        {QStringLiteral("arrow.up.doc"), QStringLiteral("\ueaf3")},                  // file_open
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("\ue89e")},          // open_in_new
        {QStringLiteral("atom"), QStringLiteral("\uea4b")},                          // science
        {QStringLiteral("battery.0percent"), QStringLiteral("\ue19c")},              // battery_alert
        {QStringLiteral("battery.100percent.bolt"), QStringLiteral("\ue1a3")},       // battery_charging_full
        {QStringLiteral("battery.75percent"), QStringLiteral("\ue1a5")},             // battery_std
        {QStringLiteral("bell.fill"), QStringLiteral("\ue7f4")},                     // notifications
        {QStringLiteral("book"), QStringLiteral("\uea19")},                          // menu_book
        {QStringLiteral("book.fill"), QStringLiteral("\uea19")},                     // menu_book
        {QStringLiteral("books.vertical"), QStringLiteral("\ue02f")},                // library_books
        {QStringLiteral("books.vertical.fill"), QStringLiteral("\ue02f")},           // library_books
        {QStringLiteral("brain"), QStringLiteral("\uea4a")},                         // psychology
        {QStringLiteral("bubbles.and.sparkles"), QStringLiteral("\uf0ff")},          // cleaning_services
        {QStringLiteral("calendar"), QStringLiteral("\ue935")},                      // calendar_today
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("\ue878")},          // event
        {QStringLiteral("camera.fill"), QStringLiteral("\ue412")},                   // photo_camera
        {QStringLiteral("car.fill"), QStringLiteral("\ue531")},                      // directions_car
        {QStringLiteral("chart.bar"), QStringLiteral("\ue26b")},                      // bar_chart
        {QStringLiteral("chart.bar.fill"), QStringLiteral("\ue26b")},                // bar_chart
        {QStringLiteral("chart.xyaxis.line"), QStringLiteral("\ue6e1")},             // show_chart
        {QStringLiteral("checkmark"), QStringLiteral("\ue5ca")},                     // check
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("\ue86c")},         // check_circle
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("\uef76")},           // verified
        {QStringLiteral("chevron.down"), QStringLiteral("\ue5cf")},                  // expand_more
        {QStringLiteral("chevron.left"), QStringLiteral("\ue5cb")},                  // chevron_left
        {QStringLiteral("chevron.left.slash.chevron.right"), QStringLiteral("\ue86f")}, // code
        {QStringLiteral("chevron.right"), QStringLiteral("\ue5cc")},                 // chevron_right
        {QStringLiteral("chevron.up"), QStringLiteral("\ue5ce")},                    // expand_less
        {QStringLiteral("circle.fill"), QStringLiteral("\uef4a")},                   // circle
        {QStringLiteral("circle.lefthalf.filled"), QStringLiteral("\ue3e9")},         // gradient
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("\ue889")},        // history
        {QStringLiteral("desktopcomputer"), QStringLiteral("\ue30c")},               // desktop_windows
        {QStringLiteral("doc"), QStringLiteral("\ue873")},                           // description
        {QStringLiteral("doc.badge.plus"), QStringLiteral("\ue89c")},                // note_add
        {QStringLiteral("doc.fill"), QStringLiteral("\ue24d")},                      // insert_drive_file
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("\ue14f")},              // content_paste
        {QStringLiteral("doc.on.doc"), QStringLiteral("\ue14d")},                    // content_copy
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("\ue173")},               // file_copy
        {QStringLiteral("doc.plaintext"), QStringLiteral("\ue873")},                 // description
        {QStringLiteral("doc.richtext"), QStringLiteral("\ue415")},                  // picture_as_pdf
        {QStringLiteral("doc.richtext.fill"), QStringLiteral("\ue415")},             // picture_as_pdf
        {QStringLiteral("doc.text"), QStringLiteral("\ue873")},                      // description
        {QStringLiteral("doc.text.fill"), QStringLiteral("\ue873")},                 // description
        {QStringLiteral("doc.text.viewfinder"), QStringLiteral("\ue5fa")},           // document_scanner
        {QStringLiteral("document.viewfinder.fill"), QStringLiteral("\ue5fa")},      // document_scanner
        {QStringLiteral("ellipsis"), QStringLiteral("\ue5d3")},                      // more_horiz
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("\ue001")},          // error_outline
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("\ue002")},      // warning
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("\ue002")}, // warning
        {QStringLiteral("eye"), QStringLiteral("\ue8f4")},                            // visibility
        {QStringLiteral("eye.fill"), QStringLiteral("\ue8f4")},                      // visibility
        {QStringLiteral("eye.slash.fill"), QStringLiteral("\ue8f5")},                // visibility_off
        {QStringLiteral("eye.trianglebadge.exclamationmark.fill"), QStringLiteral("\ue160")}, // report
        {QStringLiteral("face.smiling"), QStringLiteral("\ue813")},                  // sentiment_satisfied
        {QStringLiteral("face.smiling.fill"), QStringLiteral("\ue7f2")},             // mood
        {QStringLiteral("figure"), QStringLiteral("\ue92c")},                        // accessibility_new
        {QStringLiteral("figure.2"), QStringLiteral("\ue7fb")},                      // people
        {QStringLiteral("folder"), QStringLiteral("\ue2c7")},                        // folder
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("\ue9a3")},        // drive_folder_upload
        {QStringLiteral("folder.badge.plus"), QStringLiteral("\ue2cc")},             // create_new_folder
        {QStringLiteral("folder.fill"), QStringLiteral("\ue2c7")},                   // folder
        {QStringLiteral("folder.open"), QStringLiteral("\ue2c8")},                   // folder_open
        {QStringLiteral("gamecontroller.fill"), QStringLiteral("\uea28")},           // sports_esports
        {QStringLiteral("gearshape"), QStringLiteral("\ue8b8")},                     // settings
        {QStringLiteral("gearshape.fill"), QStringLiteral("\ue8b8")},                // settings
        {QStringLiteral("globe"), QStringLiteral("\ue80b")},                         // public
        {QStringLiteral("graduationcap"), QStringLiteral("\ue80c")},                 // school
        {QStringLiteral("graduationcap.fill"), QStringLiteral("\ue80c")},            // school
        {QStringLiteral("hammer.fill"), QStringLiteral("\uea3c")},                   // construction
        {QStringLiteral("house"), QStringLiteral("\ue88a")},                         // home
        {QStringLiteral("infinity"), QStringLiteral("\ueb3d")},                      // all_inclusive
        {QStringLiteral("key.fill"), QStringLiteral("\ue0da")},                      // vpn_key
        {QStringLiteral("keyboard.fill"), QStringLiteral("\ue312")},                 // keyboard
        {QStringLiteral("ladybug"), QStringLiteral("\ue868")},                       // bug_report
        {QStringLiteral("lanyardcard.fill"), QStringLiteral("\uea67")},              // badge
        {QStringLiteral("laptopcomputer"), QStringLiteral("\ue31e")},                // laptop
        {QStringLiteral("link"), QStringLiteral("\ue157")},                          // link
        {QStringLiteral("link.badge.plus"), QStringLiteral("\ue178")},               // add_link
        {QStringLiteral("list.bullet"), QStringLiteral("\ue8ef")},                   // view_list
        {QStringLiteral("lock.fill"), QStringLiteral("\ue897")},                     // lock
        {QStringLiteral("magnifyingglass"), QStringLiteral("\ue8b6")},               // search
        {QStringLiteral("map.fill"), QStringLiteral("\ue55b")},                      // map
        {QStringLiteral("medal.fill"), QStringLiteral("\uea3f")},                    // military_tech
        {QStringLiteral("mic.fill"), QStringLiteral("\ue029")},                        // mic
        {QStringLiteral("music.note"), QStringLiteral("\ue405")},                    // music_note
        {QStringLiteral("network"), QStringLiteral("\ueb2f")},                       // lan
        {QStringLiteral("nosign"), QStringLiteral("\ue14b")},                        // block
        {QStringLiteral("paintpalette"), QStringLiteral("\ue40a")},                  // palette
        {QStringLiteral("paintpalette.fill"), QStringLiteral("\ue40a")},             // palette
        {QStringLiteral("paperclip"), QStringLiteral("\ue226")},                     // attach_file
        {QStringLiteral("pencil"), QStringLiteral("\ue3c9")},                        // edit
        {QStringLiteral("person.3.fill"), QStringLiteral("\uf233")},                 // groups
        {QStringLiteral("person.fill"), QStringLiteral("\ue7fd")},                   // person
        {QStringLiteral("photo"), QStringLiteral("\ue410")},                         // photo
        {QStringLiteral("photo.fill"), QStringLiteral("\ue3f4")},                    // image
        {QStringLiteral("pin.fill"), QStringLiteral("\uf10d")},                      // push_pin
        {QStringLiteral("play.fill"), QStringLiteral("\ue037")},                     // play_arrow
        {QStringLiteral("plus"), QStringLiteral("\ue145")},                          // add
        {QStringLiteral("plus.circle.fill"), QStringLiteral("\ue147")},              // add_circle
        {QStringLiteral("plus.rectangle.on.folder"), QStringLiteral("\ue2cc")},      // create_new_folder
        {QStringLiteral("plus.square.dashed"), QStringLiteral("\ue146")},            // add_box
        {QStringLiteral("printer.fill"), QStringLiteral("\ue8ad")},                  // print
        {QStringLiteral("questionmark.text.page.fill"), QStringLiteral("\uf04c")},   // quiz
        {QStringLiteral("radicand.squareroot"), QStringLiteral("\ue24a")},           // functions
        {QStringLiteral("rectangle.stack"), QStringLiteral("\ue41d")},               // style
        {QStringLiteral("shuffle"), QStringLiteral("\ue043")},                        // shuffle
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("\ue429")},           // tune
        {QStringLiteral("sparkle.magnifyingglass"), QStringLiteral("\uf02f")},       // manage_search
        {QStringLiteral("sparkles"), QStringLiteral("\ue65f")},                      // auto_awesome
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("\ue04d")},             // volume_down
        {QStringLiteral("speaker.wave.3.fill"), QStringLiteral("\ue050")},             // volume_up
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("\ue161")},         // save
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("\ue6b8")},           // ios_share
        {QStringLiteral("square.fill"), QStringLiteral("\ue047")},                    // stop
        {QStringLiteral("square.grid.2x2"), QStringLiteral("\ue9b0")},               // grid_view
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("\ue871")},          // dashboard
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("\ue53b")},            // layers
        {QStringLiteral("star.fill"), QStringLiteral("\ue838")},                     // star
        {QStringLiteral("stop.fill"), QStringLiteral("\ue047")},                       // stop
        {QStringLiteral("sun.max.fill"), QStringLiteral("\ue430")},                  // wb_sunny
        {QStringLiteral("switch.2"), QStringLiteral("\ue429")},                      // tune
        {QStringLiteral("tag"), QStringLiteral("\uf05b")},                           // sell
        {QStringLiteral("tag.fill"), QStringLiteral("\uf05b")},                      // sell
        {QStringLiteral("text.bubble"), QStringLiteral("\ue0cb")},                    // chat_bubble_outline
        {QStringLiteral("text.viewfinder"), QStringLiteral("\ue873")},               // description
        {QStringLiteral("textformat"), QStringLiteral("\ue262")},                     // text_fields
        {QStringLiteral("trash"), QStringLiteral("\ue872")},                         // delete
        {QStringLiteral("trash.fill"), QStringLiteral("\ue872")},                    // delete
        {QStringLiteral("tray.and.arrow.up.fill"), QStringLiteral("\ue169")},        // unarchive
        {QStringLiteral("trophy"), QStringLiteral("\uea23")},                        // emoji_events
        {QStringLiteral("trophy.fill"), QStringLiteral("\uea23")},                   // emoji_events
        {QStringLiteral("video.fill"), QStringLiteral("\ue04b")},                    // videocam
        {QStringLiteral("waveform"), QStringLiteral("\ue1b8")},                      // graphic_eq
        {QStringLiteral("waveform.circle.fill"), QStringLiteral("\ue1b8")},            // graphic_eq
        {QStringLiteral("xmark"), QStringLiteral("\ue5cd")},                         // close
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("\ue5c9")},             // cancel
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("\ue5c9")},            // cancel
    };
    // Handing out a reference is sound because the hash has static storage and outlives the call;
    // it stays valid until static objects are destroyed at program exit, so destructors running
    // later than that must not look up icons. The const keeps callers from adding or changing
    // entries, which the lock-free reads from several threads depend on. Returning by value would
    // also work, at the price of a reference count update on each lookup.
    return glyphs;
}

} // namespace

// The lookup is an exact, case-sensitive match on the whole name, with no trimming and no fallback
// from one variant to another. For example "trash" returns the one-unit string U+E872, while
// "Trash" finds nothing. The ".fill" ending is simply part of the key: "house" has a row but
// "house.fill" does not, and "mic.fill" has one but "mic" does not, so each variant a screen uses
// needs its own row. Some pairs also differ in their glyph, such as "photo" (U+E410) and
// "photo.fill" (U+E3F4), so dropping the ending to find a match could change the picture.
QString glyph(const QString &name)
{
    // For a missing key value() returns a default-constructed QString and adds nothing to the
    // hash, so a misspelt name raises no error and shows up only as an absent icon. Since no row
    // has an empty glyph, isEmpty() on the result reliably tells an unknown name from a known one.
    // The returned string is the caller's own: QString is implicitly shared, so the copy is cheap,
    // and changing it leaves the table as it was.
    return table().value(name);
}

// The names come in the hash's internal order, not the order of the rows above, and Qt normally
// seeds its hashes differently for each process, so the order can change from one run to the next.
// A caller that displays the list or compares it with a stored one should sort it first. No name
// appears twice, because the keys of the hash are unique, and passing each one to glyph() gives a
// non-empty result, which makes the list suitable for walking through the whole table.
QStringList names()
{
    // keys() walks the whole hash and builds a new list on every call, so a caller that needs the
    // names repeatedly does better to keep the result; it can't go stale, as the table stays the
    // same for the life of the process. The list belongs to the caller, and sorting or editing it
    // does not reach the table. To test a single name, glyph() is the cheaper way, since it hashes
    // one key instead of copying them all.
    return table().keys();
}

} // namespace Symbols
