/*
 * Runs the hidden debug screen: a list of flag toggles, a few separate switches and a tool that
 * writes numbered copies of a bundled quiz. Switch and flag values are not cached here; getters
 * read Preferences, setters write to it, and its valueChanged signal comes back to tell the views.
 * That round trip also keeps the flag list and the relayout switch in step when either changes
 * their shared key. The copy tool works from the clamped count and the target folder, and reports
 * its outcome through the status text.
 */
#include "DebugMeEverything.h"

#include "DebugKeys.h"
#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "Preferences.h"
#include "WriteError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

// The rows are chosen once, here, and stay fixed for the model's life, so no row is ever inserted
// or removed and only values change.
ABFlagListModel::ABFlagListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_flags(shownFlags())
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, &ABFlagListModel::onPreferenceChanged);
}

// The list is built on the first call and then shared, so labels keep the translation that was
// active at that moment. The last value in each entry marks a flag for the newer system look only.
const QList<ABFlagListModel::Flag> &ABFlagListModel::allFlags()
{
    using namespace DebugKeys;
    static const QList<Flag> flags{
        {tr("Gear Variant"), key(ShowGearVariant), true},
        {tr("Worksheet Scan Library"), key(WorksheetScanLibrary), true},
        {tr("Refresh in Toolbar"), key(RefreshInToolbar), false},
        {tr("Maker Redesign"), key(MakerRedesign), false},
        {QStringLiteral("Relayout"), key(Relayout), false},
        {QStringLiteral("Engagement"), key(Engagement), false},
        {tr("Folder Navigation (?)"), key(FolderNavigation), false},
        {tr("Tab Bar Scrolling Off"), key(NonScroll), true},
        {QStringLiteral("Symbols+"), key(SymbolsPlus), false},
        {tr("Card Expand"), key(CardExpand), false},
        {tr("Card Expand Chevron"), key(CardExpandRe), false},
        {tr("Compact Fill"), key(CircleList), false},
        {tr("Toolbar maker assistiant"), key(ToolbarAssist), true},
        {tr("Maker Assistiant Teacher Availability"), key(ToolTeacher), true},
        {tr("New scanner design"), key(ScannerRedesign), false},
        {tr("Liquid Glass folder cards"), key(LiquidGlassFolderCards), true},
        {QStringLiteral("glassyscan"), key(GlassyScan), false},
        {QStringLiteral("glassyapkg"), key(GlassyApkg), false},
        {tr("Universal BG"), key(QuizLibraryBackground), false},
        {QStringLiteral("explanartione"), key(ExplanationUnsupported), false},
        {QStringLiteral("Trophies"), key(TrophiesOn), false},
    };
    return flags;
}

// Keeps the order of allFlags. While newerSystem() returns false the six marked entries drop out,
// so 15 of the 21 remain and row 0 is "Refresh in Toolbar". Row numbers therefore index m_flags,
// not allFlags.
QList<ABFlagListModel::Flag> ABFlagListModel::shownFlags()
{
    QList<Flag> shown;
    for (const Flag &flag : allFlags()) {
        if (!flag.newerSystemOnly || DebugMeEverything::newerSystem())
            shown.append(flag);
    }
    return shown;
}

int ABFlagListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_flags.size());
}

QVariant ABFlagListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Flag &flag = m_flags[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole: return flag.label;
    case KeyRole: return flag.key;
    // Read at the time of asking, so the row shows whatever Preferences holds now, including a
    // change made elsewhere.
    case OnRole: return Preferences::shared().flag(flag.key);
    }
    return {};
}

// Accepts OnRole only; the default edit role is refused. The views are not told from here:
// dataChanged follows from onPreferenceChanged when Preferences announces the key.
bool ABFlagListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != OnRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Preferences::shared().setBool(m_flags[index.row()].key, value.toBool());
    return true;
}

QHash<int, QByteArray> ABFlagListModel::roleNames() const
{
    return {{LabelRole, "label"}, {KeyRole, "flagKey"}, {OnRole, "on"}};
}

void ABFlagListModel::setOn(int row, bool on)
{
    // For a row out of range index() gives an invalid index, which setData refuses, so such a call
    // changes nothing.
    setData(index(row), on, OnRole);
}

// Runs for every preference that changes. Keys that match no row pass through without a signal.
void ABFlagListModel::onPreferenceChanged(const QString &changed)
{
    for (int row = 0; row < m_flags.size(); ++row) {
        if (m_flags[row].key == changed)
            emit dataChanged(index(row), index(row), {OnRole});
    }
}

DebugMeEverything::DebugMeEverything(QObject *parent)
    : QObject(parent)
    , m_ledger(new PointsLedger(this))
{
    // The four getters share one signal, so a change to one key makes the views read all of them
    // again. RelayoutOverride is absent because no getter here depends on it. Passing this as
    // context ends the connection when the object is destroyed.
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &changed) {
        for (const char *name : {DebugKeys::DebugMeEverything, DebugKeys::Apkg, DebugKeys::AB, DebugKeys::Relayout}) {
            if (changed == QLatin1String(name)) {
                emit switchesChanged();
                return;
            }
        }
    });
}

DebugMeEverything::~DebugMeEverything() = default;

void DebugMeEverything::setDummyCopyCount(int count)
{
    // Clamped before the comparison, so asking for 500 while the count is already 100 emits
    // nothing.
    count = std::clamp(count, MinCopies, MaxCopies);
    if (count == m_count)
        return;
    m_count = count;
    emit dummyCopyCountChanged();
}

PointsLedger *DebugMeEverything::ledger() const
{
    return m_ledger;
}

bool DebugMeEverything::debugMeEverything() const
{
    return Preferences::shared().flag(key(DebugKeys::DebugMeEverything));
}

void DebugMeEverything::setDebugMeEverything(bool on)
{
    Preferences::shared().setBool(key(DebugKeys::DebugMeEverything), on);
}

bool DebugMeEverything::apkg() const
{
    return Preferences::shared().flag(key(DebugKeys::Apkg));
}

void DebugMeEverything::setApkg(bool on)
{
    Preferences::shared().setBool(key(DebugKeys::Apkg), on);
}

bool DebugMeEverything::abEnabled() const
{
    return Preferences::shared().flag(key(DebugKeys::AB));
}

void DebugMeEverything::setAbEnabled(bool on)
{
    Preferences::shared().setBool(key(DebugKeys::AB), on);
}

bool DebugMeEverything::relayoutEnabled() const
{
    // The stored value only, unlike the flag's readers: the switch shows off until something stores it.
    return Preferences::shared().boolValue(key(DebugKeys::Relayout)) == true;
}

// Turning the switch off stores false under both keys; it does not clear the override. Only
// resetRelayoutOverride removes it.
void DebugMeEverything::setRelayoutOverride(bool on)
{
    Preferences &prefs = Preferences::shared();
    prefs.setBool(key(DebugKeys::Relayout), on);
    prefs.setBool(key(DebugKeys::RelayoutOverride), on);
}

// Not the reverse of setRelayoutOverride: the override key goes, but the flag is stored as true
// rather than removed, so relayoutEnabled() reads on afterwards.
void DebugMeEverything::resetRelayoutOverride()
{
    Preferences &prefs = Preferences::shared();
    prefs.remove(key(DebugKeys::RelayoutOverride));
    prefs.setBool(key(DebugKeys::Relayout), true);
}

QString DebugMeEverything::copyButtonText() const
{
    return newerSystem() ? tr("Copy Dummy") : tr("Copy Orlen Quist");
}

QString DebugMeEverything::targetFolder() const
{
    return m_targetFolder.isEmpty() ? LibraryStorage::libraryRoot() : m_targetFolder;
}

// Checks just the names the next copy would write. With a count of 3 it looks for 1, 2 and 3, and
// an existing "4.lumoretn" is neither counted nor replaced.
int DebugMeEverything::existingDummyCount() const
{
    const QDir folder(targetFolder());
    int existing = 0;
    for (int i = 1; i <= m_count; ++i)
        existing += QFileInfo::exists(folder.filePath(QStringLiteral("%1.lumoretn").arg(i))) ? 1 : 0;
    return existing;
}

QString DebugMeEverything::replaceMessage(int existing) const
{
    const QString files = MessageText::counted(existing, QStringLiteral("1 existing file"), tr("%1 existing files"));
    // The folder is filled in last because each arg() call replaces the lowest marker left; a path
    // containing "%1" would otherwise take in a later value.
    return tr("Copying replaces %1 among \"1.lumoretn\" to \"%2.lumoretn\" in %3.")
        .arg(files)
        .arg(m_count)
        .arg(MessageText::quoted(targetFolder()));
}

// Stops at the first failure and leaves finished copies in place: if number 3 of 5 fails, 1 and 2
// are already new while 4 and 5 are untouched. It does not ask before replacing; the caller does
// that with existingDummyCount and replaceMessage.
void DebugMeEverything::copyDummyQuizzes()
{
    QFile resource(m_resource);
    if (!resource.open(QIODevice::ReadOnly)) {
        setStatus(QStringLiteral("quiz not found in app bundle"));
        return;
    }
    // Read once into memory, since every copy has the same content.
    const QByteArray bytes = resource.readAll();
    const QDir folder(targetFolder());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        setStatus(tr("Copy failed: The folder %1 could not be created.").arg(MessageText::quoted(folder.path())));
        return;
    }
    for (int i = 1; i <= m_count; ++i) {
        // A save file replaces the old copy only once the new one is whole.
        QSaveFile file(folder.filePath(QStringLiteral("%1.lumoretn").arg(i)));
        if (const Result<QString> cleared = FilePaths::clearForWrite(file.fileName()); !cleared) {
            setStatus(cleared.error());
            return;
        }
        // The order matters: each test runs only if the one before it passed, so a short write
        // never reaches the commit. An uncommitted save file is dropped when it goes out of scope,
        // and the old copy stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file)) {
            setStatus(tr("Copy failed: %1").arg(file.errorString()));
            return;
        }
    }
    setStatus(MessageText::counted(m_count, tr("Created 1 dummy quiz"), tr("Created %1 dummy quizzes")));
}

void DebugMeEverything::setStatus(const QString &status)
{
    // A second run with the same result gives the same text and therefore no new signal.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

#include "moc_DebugMeEverything.cpp"
