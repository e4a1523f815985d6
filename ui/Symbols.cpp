/*
 * Translates symbol names into icon file names and resource addresses through one constant table.
 * A hash built from that table on first use answers the lookups, while the list of names is read
 * from the table itself. Names that are not in the table end at a neutral icon, so source() yields
 * an address for whatever it is given.
 */
#include "Symbols.h"

#include <QHash>

namespace {

// Both pointers refer to string literals, which live as long as the program, so rows own nothing
// and the table can be constexpr.
struct Row {
    const char* symbol;
    const char* icon;
};

// Symbol name -> Bootstrap Icons file name (without ".svg").
constexpr Row kTable[] = {
    {"antenna.radiowaves.left.and.right", "broadcast"},
    {"archivebox", "archive"},
    {"arrow.counterclockwise", "arrow-counterclockwise"},
    {"arrow.down", "arrow-down"},
    {"arrow.down.doc", "file-earmark-arrow-down"},
    {"arrow.down.right.and.arrow.up.left", "arrows-angle-contract"},
    {"arrow.right", "arrow-right"},
    {"arrow.right.square", "arrow-right-square"},
    {"arrow.triangle.2.circlepath", "arrow-repeat"},
    {"arrow.triangle.branch", "diagram-2"},
    {"arrow.turn.down.right", "arrow-return-right"},
    {"arrow.up.forward.square", "box-arrow-up-right"},
    {"arrow.uturn.backward", "arrow-return-left"},
    {"bolt.fill", "lightning-fill"},
    {"calendar.badge.clock", "calendar-event"},
    {"camera", "camera"},
    {"checkmark", "check-lg"},
    {"checkmark.circle", "check-circle"},
    {"checkmark.circle.fill", "check-circle-fill"},
    {"chevron.backward", "chevron-left"},
    {"chevron.down", "chevron-down"},
    {"chevron.left", "chevron-left"},
    {"chevron.right", "chevron-right"},
    {"chevron.up", "chevron-up"},
    {"circle", "circle"},
    {"circle.fill", "circle-fill"},
    {"clock", "clock"},
    {"clock.arrow.circlepath", "clock-history"},
    {"doc", "file-earmark"},
    {"doc.badge.gearshape", "file-earmark-ruled"},
    {"doc.badge.plus", "file-earmark-plus"},
    {"doc.on.doc", "files"},
    {"doc.plaintext", "file-text"},
    {"doc.richtext", "file-earmark-richtext"},
    {"doc.text", "file-earmark-text"},
    {"doc.text.magnifyingglass", "file-earmark-break"},
    {"drop", "droplet"},
    {"ellipsis", "three-dots"},
    {"envelope", "envelope"},
    {"envelope.arrow.triangle.branch", "envelope-paper"},
    {"exclamationmark.bubble", "chat-left-dots"},
    {"exclamationmark.triangle.fill", "exclamation-triangle-fill"},
    {"eye", "eye"},
    {"eye.slash", "eye-slash"},
    {"film", "film"},
    {"folder", "folder"},
    {"flag", "flag"},
    {"folder.badge.plus", "folder-plus"},
    {"gearshape", "gear"},
    {"hand.raised", "sign-stop"},
    {"hand.tap", "hand-index"},
    {"lightbulb.fill", "lightbulb-fill"},
    {"line.3.horizontal.decrease", "funnel"},
    {"list.bullet", "list-ul"},
    {"list.bullet.rectangle", "card-list"},
    {"list.clipboard", "clipboard-check"},
    {"lock", "lock"},
    {"lock.doc", "file-earmark-lock"},
    {"lock.fill", "lock-fill"},
    {"lock.open", "unlock"},
    {"lock.shield", "shield-lock"},
    {"lock.square", "file-lock2"},
    {"macwindow", "window"},
    {"magnifyingglass", "search"},
    {"mappin.and.ellipse", "geo-alt"},
    {"moon.fill", "moon-fill"},
    {"paintbrush", "brush"},
    {"paperclip", "paperclip"},
    {"pause.fill", "pause-fill"},
    {"pencil", "pencil"},
    {"photo", "image"},
    {"play.fill", "play-fill"},
    {"play.rectangle", "play-btn"},
    {"plus", "plus-lg"},
    {"power", "power"},
    {"powerplug", "plug"},
    {"questionmark.circle", "question-circle"},
    {"rectangle.on.rectangle", "window-stack"},
    {"slash.circle", "slash-circle"},
    {"slider.horizontal.3", "sliders"},
    {"sparkles", "stars"},
    {"square.grid.2x2", "grid"},
    {"square.split.2x1", "layout-split"},
    {"square.stack", "layers"},
    {"star", "star"},
    {"star.fill", "star-fill"},
    {"sun.max.fill", "sun-fill"},
    {"tablecells", "table"},
    {"tag", "tag"},
    {"text.book.closed", "book"},
    {"text.viewfinder", "textarea-t"},
    {"textformat.abc", "type"},
    {"trash", "trash"},
    {"tray.and.arrow.down", "inbox"},
    {"wand.and.stars", "magic"},
    {"wifi", "wifi"},
    {"wifi.slash", "wifi-off"},
    {"xmark", "x-lg"},
    {"xmark.circle", "x-circle"},
    {"xmark.circle.fill", "x-circle-fill"},
};

// The map is a function-local static: the first caller builds it, C++ guarantees that this happens
// once even with several threads, and afterwards it is only read.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        // The order of rows has no effect on lookups, but symbols must be unique: insert() would
        // let a later row replace an earlier one, while symbolNames() would list both. Several
        // symbols may share an icon, as "chevron.backward" and "chevron.left" do.
        for (const Row& row : kTable)
            m.insert(QString::fromLatin1(row.symbol), QString::fromLatin1(row.icon));
        return m;
    }();
    return map;
}

} // namespace

// A base name without ".svg", like the icons in the table, because source() adds the ending. The
// file must be bundled although no row refers to it.
QString Symbols::neutralIcon()
{
    return QStringLiteral("app");
}

// The match is exact and case-sensitive: "star.fill" gives "star-fill", but "Star.fill" gives the
// neutral icon.
QString Symbols::iconName(const QString& symbol)
{
    return table().value(symbol, neutralIcon());
}

// Tells a real entry from the fallback, which the result of iconName() alone does not make
// explicit.
bool Symbols::isMapped(const QString& symbol)
{
    return table().contains(symbol);
}

// Reads the array rather than the hash, since QHash has no defined order; the names come out in
// table order on every run.
QStringList Symbols::symbolNames()
{
    QStringList names;
    for (const Row& row : kTable)
        names.append(QString::fromLatin1(row.symbol));
    return names;
}

// "star.fill" ends in "icons/star-fill.svg" and an unknown name in "icons/app.svg". The prefix
// must match the place where the icons are built into the resources.
QString Symbols::source(const QString& symbol)
{
    return QStringLiteral("qrc:/qt/qml/Datewright/Ui/icons/") + iconName(symbol) + QStringLiteral(".svg");
}
