/*
 * Keeps the main window's state and turns outside changes into signals for its bindings.
 * Preference changes enter through onValueChanged, which announces the derived settings, refills
 * the section model and moves a selection the new mode hides. Requests from AppNotifications set
 * the open panel, the selection or a library sheet, while opening files is passed on to the
 * current OpenRouter. The section table at the top supplies the names used both here and by the
 * section model. The two dismissal flags are shared by all instances, so a closed notice stays
 * closed for a window made later.
 */
#include "MacRootView.h"

#include "ABFlags.h"
#include "ActivityStatusCenter.h"
#include "AppNotifications.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "Diagnostics.h"
#include "LibraryFolder.h"
#include "LibraryStorage.h"
#include "MacRecentQuizzes.h"
#include "MessageText.h"
#include "OpenRouter.h"
#include "PeerIdentity.h"
#include "Preferences.h"
#include "WelcomeCover.h"

#include <QFileInfo>
#include <QUuid>

namespace MacSections {

namespace {
struct Row
{
    MacSection section;
    const char *raw;
    const char *title;
    const char *image;
};

// The raw text is what the selection property hands out and what fromRawValue matches, so a
// changed raw value breaks whoever sets the old one. The order here does not set the sidebar's
// order, which visibleSections does, but Home has to stay first as the fallback of row().
constexpr Row rows[] = {
    {MacSection::home, "home", "Home", "house"},
    {MacSection::library, "library", "Library", "folder"},
    {MacSection::maker, "maker", "Maker", "hammer.fill"},
    {MacSection::planner, "planner", "Planner", "calendar"},
    {MacSection::converter, "converter", "Converter", "doc.on.doc.fill"},
    {MacSection::webBuilder, "webBuilder", "Web Builder", "globe"},
    {MacSection::classroom, "classroom", "Classroom", "person.3.fill"},
    {MacSection::analytics, "analytics", "Analytics", "chart.xyaxis.line"},
};

const Row &row(MacSection section)
{
    for (const Row &r : rows) {
        if (r.section == section)
            return r;
    }
    // Reached only by a section without a table row, which then borrows Home's texts; the returned
    // reference stays valid because the table is static.
    return rows[0];
}
} // namespace

QString rawValue(MacSection section)
{
    return QString::fromLatin1(row(section).raw);
}

std::optional<MacSection> fromRawValue(const QString &text)
{
    for (const Row &r : rows) {
        if (text == QLatin1String(r.raw))
            return r.section;
    }
    return std::nullopt;
}

QString title(MacSection section)
{
    return QString::fromLatin1(row(section).title);
}

QString systemImage(MacSection section)
{
    return QString::fromLatin1(row(section).image);
}

} // namespace MacSections

MacRootView::MacRootView(QObject *parent) : MacRootView(Preferences::shared(), parent) {}

MacRootView::MacRootView(Preferences &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_sectionModel(new MacSectionModel(this))
{
    // Filled by hand once, since the connection below only reacts to later mode changes.
    m_sectionModel->setSections(visibleSections());
    connect(this, &MacRootView::visibleSectionsChanged, this, [this] { m_sectionModel->setSections(visibleSections()); });
    AppNotifications &requests = AppNotifications::shared();
    connect(&requests, &AppNotifications::openQuizPanelRequested, this, [this] { setShowOpenPanel(true); });
    connect(&requests, &AppNotifications::switchTabRequested, this, &MacRootView::handleSwitchTab);
    // The sheet lies over the Library section, so in simple mode the request is dropped without a
    // message.
    connect(&requests, &AppNotifications::importQuizzesRequested, this, [this] {
        if (offersLibrarySheets())
            emit librarySheetRequested(ImportSheet);
    });
    connect(&m_prefs, &Preferences::valueChanged, this, &MacRootView::onValueChanged);
}

void MacRootView::onFirstAppear()
{
    // The flag is tested first: a repeated call while the pages show does not ask WelcomeCover
    // again.
    if (m_showWelcome || !WelcomeCover::shared().present(m_prefs, this))
        return;
    m_showWelcome = true;
    emit showWelcomeChanged();
}

namespace {
// One alert per run, however many main windows come and go.
bool settingsNoticeDismissed = false;
bool deviceKeyNoticeDismissed = false;
} // namespace

QString MacRootView::settingsNotice() const
{
    if (settingsNoticeDismissed)
        return {};
    return m_prefs.loadError(); // the store's sentence: why, and where the file went
}

void MacRootView::dismissSettingsNotice()
{
    if (settingsNoticeDismissed)
        return;
    settingsNoticeDismissed = true;
    emit settingsNoticeChanged();
}

QString MacRootView::deviceKeyNotice() const
{
    return deviceKeyNoticeDismissed ? QString() : PeerIdentity::thisInstallNotice();
}

void MacRootView::dismissDeviceKeyNotice()
{
    if (deviceKeyNoticeDismissed)
        return;
    deviceKeyNoticeDismissed = true;
    emit deviceKeyNoticeChanged();
}

void MacRootView::finishWelcome()
{
    // Runs even if this view is not showing the pages; only the signal depends on the local flag.
    WelcomeCover::shared().finish(m_prefs);
    if (m_showWelcome) {
        m_showWelcome = false;
        emit showWelcomeChanged();
    }
}

bool MacRootView::showsActivityBanner() const
{
    return ActivityStatusCenter::bannerAllowed(storedLibraryMode(m_prefs));
}

QList<MacSection> MacRootView::visibleSections(LibraryMode mode)
{
    // These four are in every mode. Teacher adds three for seven rows, normal adds one for five,
    // and any other mode keeps the four.
    QList<MacSection> sections{MacSection::home, MacSection::library, MacSection::maker, MacSection::planner};
    if (mode == LibraryMode::teacher)
        sections << MacSection::converter << MacSection::webBuilder << MacSection::classroom;
    if (mode == LibraryMode::normal)
        sections << MacSection::analytics;
    return sections;
}

void MacRootView::setSelection(std::optional<MacSection> section)
{
    // Writing back the current value, including empty over empty, emits nothing, so a two-way
    // binding settles.
    if (m_selection == section)
        return;
    m_selection = section;
    emit selectionChanged();
}

QString MacRootView::selectionText() const
{
    return m_selection ? MacSections::rawValue(*m_selection) : QString();
}

void MacRootView::setSelectionText(const QString &text)
{
    if (text.isEmpty()) {
        setSelection(std::nullopt);
        return;
    }
    // Matching is exact: "maker" selects the section, while "Maker" leaves the selection as it
    // was.
    if (const std::optional<MacSection> section = MacSections::fromRawValue(text))
        setSelection(section);
}

QString MacRootView::selectionTitle() const
{
    // A cleared selection is titled "Home", although selectionText stays empty for it.
    return MacSections::title(m_selection.value_or(MacSection::home));
}

bool MacRootView::offersLibrarySheets() const
{
    return storedLibraryMode(m_prefs) != LibraryMode::simple;
}

QString MacRootView::myDisplayName() const
{
    return ClassroomHost::teacherName(m_prefs);
}

bool MacRootView::makerredesign() const
{
    return ABFlags::isOn(m_prefs, QString::fromLatin1(ABFlags::MakerRedesign));
}

bool MacRootView::libraryBackgroundActive() const
{
    // Every value other than exactly "none" counts as an active background, an empty one too.
    return m_prefs.text(QString::fromLatin1(CoreKeys::LibraryBackground)) != u"none";
}

void MacRootView::setShowOpenPanel(bool shown)
{
    if (m_showOpenPanel == shown)
        return;
    m_showOpenPanel = shown;
    emit showOpenPanelChanged();
}

void MacRootView::setShowFolderPanel(bool shown)
{
    if (m_showFolderPanel == shown)
        return;
    m_showFolderPanel = shown;
    emit showFolderPanelChanged();
}

QStringList MacRootView::quizFileNameFilters()
{
    return OpenRouter::quizFileNameFilters();
}

void MacRootView::handleSwitchTab(AppNotifications::Tab tab)
{
    // Any tab other than Maker means Planner. Both sections exist in every mode, so no visibility
    // check is needed.
    setSelection(tab == AppNotifications::Tab::Maker ? MacSection::maker : MacSection::planner);
}

void MacRootView::resetHiddenSelection()
{
    // A cleared selection is left cleared. With Classroom selected, a change from teacher to
    // normal finds it missing from the five rows and selects Home.
    if (!m_selection || visibleSections().contains(*m_selection))
        return;
    setSelection(MacSection::home);
}

void MacRootView::openRecentFile(const QString &path)
{
    if (OpenRouter *router = OpenRouter::current())
        router->openRecentFile(path);
    else
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: no window can open ") + path);
}

QString MacRootView::openRecent(const QString &id)
{
    // Text that is no UUID becomes a null id. An id not in the list fails with an empty message,
    // so the caller then has nothing to show, just as after a successful opening.
    const Result<QString> path = MacRecentQuizzes::shared().reachableFile(QUuid::fromString(id));
    if (!path)
        return path.error();
    openRecentFile(*path);
    return QString();
}

void MacRootView::openFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // URLs that are not local files are skipped, and the rest keep their order.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (OpenRouter *router = OpenRouter::current())
        router->openFiles(paths);
}

bool MacRootView::chooseFolder(const QUrl &folder)
{
    return LibraryFolder::shared().chooseMacLibraryFolder(folder);
}

void MacRootView::onValueChanged(const QString &key)
{
    if (key == QLatin1String(LibraryModeKey)) {
        // Comes first because the banner and the library sheets also depend on the mode.
        emit settingsChanged();
        // The model refills during this emit, so the rows are already the new ones when
        // resetHiddenSelection may change the selection.
        emit visibleSectionsChanged();
        resetHiddenSelection();
    } else if (ClassroomClient::isDisplayNameKey(key) || key == QLatin1String(ABFlags::MakerRedesign)
               || key == QLatin1String(CoreKeys::LibraryBackground)) {
        emit settingsChanged();
    }
}
