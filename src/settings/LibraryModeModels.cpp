/*
 * Connects the library mode rules to the user interface: one object for the stored settings and
 * two list models, for the modes on offer and for the tabs of a preview. LibraryModeSetting keeps
 * no values of its own; it asks LibraryModeRules or Preferences at each call and turns
 * valueChanged into one signal per key. The models do hold state, filled by rebuild(), which their
 * constructors call once and their setters call again after a real change. PreviewTabModel works
 * only from the mode and trophies given to it and does not read the preferences.
 */
#include "LibraryModeModels.h"

#include "LibraryModeRules.h"
#include "Preferences.h"
#include "SettingsKeys.h"

namespace {
const QString modeKey = QString::fromLatin1(SettingsKeys::LibraryMode);
const QString developerKey = QString::fromLatin1(SettingsKeys::DebugMeEverything);
const QString trophiesKey = QString::fromLatin1(SettingsKeys::TrophiesOn);
} // namespace

LibraryModeSetting::LibraryModeSetting(QObject *parent) : QObject(parent), m_prefs(Preferences::shared())
{
    // Setters only write the preference; the change signals come from here, so a change made
    // elsewhere through the same Preferences object is noticed as well.
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == modeKey)
            emit modeChanged();
        else if (key == developerKey)
            emit developerModeChanged();
        else if (key == trophiesKey)
            emit trophiesChanged();
    });
}

QString LibraryModeSetting::settingsSelection() const
{
    return libraryModeText(LibraryModeRules::settingsSelection(m_prefs));
}

QString LibraryModeSetting::settingsCaption() const
{
    // Starts from the same rule as settingsSelection(), so the caption belongs to the mode shown
    // as selected, even when the stored text is something else.
    return LibraryModeRules::captionText(LibraryModeRules::settingsSelection(m_prefs));
}

QString LibraryModeSetting::pickerSelection() const
{
    return libraryModeText(LibraryModeRules::pickerSelection(m_prefs));
}

QString LibraryModeSetting::pickerCaption() const
{
    return LibraryModeRules::captionText(LibraryModeRules::pickerSelection(m_prefs));
}

QString LibraryModeSetting::previewSelection() const
{
    return libraryModeText(LibraryModeRules::previewSelection(m_prefs));
}

QString LibraryModeSetting::recentlyDeletedHint() const
{
    // Asks for the effective selection and not the stored text, so the hint fits the mode that the
    // settings show.
    if (LibraryModeRules::settingsSelection(m_prefs) == LibraryMode::simple)
        return tr("To see recently deleted, hold with 3 fingers on the Library.");
    return tr("To see recently deleted, click the trash button in the Library's toolbar.");
}

bool LibraryModeSetting::developerMode() const
{
    return m_prefs.flag(developerKey);
}

bool LibraryModeSetting::trophies() const
{
    return m_prefs.flag(trophiesKey);
}

void LibraryModeSetting::setMode(const QString &raw)
{
    // Text that is no mode leaves the stored value alone. For a valid one, the text made from the
    // parsed mode is written.
    if (const std::optional<LibraryMode> mode = libraryModeFromText(raw))
        m_prefs.setText(modeKey, libraryModeText(*mode));
}

void LibraryModeSetting::normalizeStoredMode()
{
    LibraryModeRules::normalizeStoredMode(m_prefs);
}

// ---- LibraryModeListModel ------------------------------------------------------------------------------

LibraryModeListModel::LibraryModeListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Fills the list before a view can be attached; the signal sent by this first call has no
    // listeners yet.
    rebuild();
}

void LibraryModeListModel::rebuild()
{
    // The list is replaced as a whole, so views are told to reset instead of following single
    // rows. The change to m_modes has to stay between the two calls, and modesChanged() follows
    // them so that its listeners read the finished list.
    beginResetModel();
    // m_everyMode takes precedence: while it is on, the developer flag has no effect on the rows,
    // but its value is kept and counts again once m_everyMode is off.
    m_modes = m_everyMode ? allLibraryModes() : LibraryModeRules::settingsModes(m_developerMode);
    endResetModel();
    emit modesChanged();
}

void LibraryModeListModel::setEveryMode(bool on)
{
    // A reset makes views drop their current item and rebuild their rows, so setting the same
    // value again must not cause one.
    if (m_everyMode != on) {
        m_everyMode = on;
        rebuild();
    }
}

void LibraryModeListModel::setDeveloperMode(bool on)
{
    if (m_developerMode != on) {
        m_developerMode = on;
        rebuild();
    }
}

int LibraryModeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_modes.size());
}

QVariant LibraryModeListModel::data(const QModelIndex &index, int role) const
{
    // Keeps at() in range by refusing rows outside the list and indexes of other models.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const LibraryMode mode = m_modes.at(index.row());
    switch (role) {
    case ModeRole: return libraryModeText(mode);
    case TitleRole:
    case Qt::DisplayRole: return LibraryModeRules::titleText(mode);
    case CaptionRole: return LibraryModeRules::captionText(mode);
    case SymbolRole: return LibraryModeRules::symbolName(mode);
    }
    return {};
}

QHash<int, QByteArray> LibraryModeListModel::roleNames() const
{
    return {{ModeRole, "mode"}, {TitleRole, "title"}, {CaptionRole, "caption"}, {SymbolRole, "symbol"}};
}

int LibraryModeListModel::indexOf(const QString &raw) const
{
    const std::optional<LibraryMode> mode = libraryModeFromText(raw);
    // -1 covers two cases: the text is no mode, or it is a mode that the present list leaves out,
    // such as one not offered with the developer flag off.
    return mode ? int(m_modes.indexOf(*mode)) : -1;
}

QString LibraryModeListModel::modeAt(int row) const
{
    // The reverse of indexOf(). Its -1 may be passed in directly and gives an empty string.
    return row >= 0 && row < m_modes.size() ? libraryModeText(m_modes.at(row)) : QString();
}

// ---- PreviewTabModel -----------------------------------------------------------------------------------

PreviewTabModel::PreviewTabModel(QObject *parent) : QAbstractListModel(parent)
{
    rebuild();
}

void PreviewTabModel::rebuild()
{
    beginResetModel();
    m_tabs.clear();
    // Only the title and the symbol are copied into m_tabs, so data() does not have to ask the
    // rules again for each role.
    for (const LibraryModeRules::PreviewTab &tab : LibraryModeRules::previewTabs(m_mode, m_trophies))
        m_tabs.append({tab.title, tab.symbol});
    endResetModel();
    // Sent after the reset has ended, so a listener sees the rows that go with the new mode and
    // trophies.
    emit tabsChanged();
}

int PreviewTabModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tabs.size());
}

QVariant PreviewTabModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Tab &tab = m_tabs.at(index.row());
    if (role == TitleRole || role == Qt::DisplayRole)
        return tab.title;
    if (role == SymbolRole)
        return tab.symbol;
    return {};
}

QHash<int, QByteArray> PreviewTabModel::roleNames() const
{
    return {{TitleRole, "title"}, {SymbolRole, "symbol"}};
}

QString PreviewTabModel::mode() const
{
    return libraryModeText(m_mode);
}

void PreviewTabModel::setMode(const QString &raw)
{
    // Unlike LibraryModeSetting::setMode(), unknown text is not ignored here: the preview falls
    // back to the projects mode, replacing the one shown before.
    const LibraryMode mode = libraryModeFromText(raw).value_or(LibraryMode::projects);
    if (mode != m_mode) {
        m_mode = mode;
        rebuild();
    }
}

void PreviewTabModel::setTrophies(bool on)
{
    // The tabs are built from this flag as well as from the mode, so a change needs the same
    // rebuild as in setMode().
    if (on != m_trophies) {
        m_trophies = on;
        rebuild();
    }
}

bool PreviewTabModel::largeTitles() const
{
    return LibraryModeRules::previewLargeTitles(m_mode);
}

QString PreviewTabModel::identity() const
{
    // Depends on the same two values as the tab list. Both change only in setters that call
    // rebuild(), so tabsChanged() follows whenever this result may differ.
    return LibraryModeRules::previewIdentity(m_mode, m_trophies);
}

#include "moc_LibraryModeModels.cpp"
