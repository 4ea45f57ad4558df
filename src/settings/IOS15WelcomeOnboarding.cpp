/*
 * Runs a short pager: information pages first, then one last page where the library mode is
 * picked. The page index goes from 0 up to the number of information pages, and the index equal to
 * that number is the mode page. advance() moves through setPage() until it gets there and then
 * emits finished(). The picked mode is not kept in the object; it is read from and written to
 * Preferences, whose valueChanged signal is relayed as libraryModeChanged().
 */
#include "IOS15WelcomeOnboarding.h"
#include "LibraryModeRules.h"

#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "Preferences.h"

namespace {
const QString modeKey = QString::fromLatin1(CoreKeys::LibraryMode);

QVariantMap pageOf(const char *icon, const QString &title, const QString &message)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("title"), title},
            {QStringLiteral("message"), message}};
}
} // namespace

IOS15WelcomeOnboarding::IOS15WelcomeOnboarding(QObject *parent)
    : QObject(parent), m_prefs(Preferences::shared()), m_pages(defaultPages())
{
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == modeKey)
            emit libraryModeChanged();
    });
}

QVariantList IOS15WelcomeOnboarding::defaultPages()
{
    return {pageOf("sparkles", tr("Welcome to Lumoret"), tr("Turn your notes into quizzes and learn them for good.")),
            pageOf("folder", tr("Your Library"), tr("Keep quizzes in folders and projects, and find any of them with search and tags.")),
            pageOf("hammer.fill", tr("Make and Study"), tr("Write your own quizzes, then take them, study them as flashcards or share them."))};
}

void IOS15WelcomeOnboarding::setPages(const QVariantList &pages)
{
    if (m_pages == pages)
        return;
    m_pages = pages;
    emit pagesChanged();
    // onModePage and buttonLabel depend on the number of pages but notify through pageChanged, so
    // it is emitted here although m_page is untouched.
    emit pageChanged();
}

void IOS15WelcomeOnboarding::setPage(int page)
{
    // The upper bound is size(), not size() - 1, because the mode page sits behind the list: three
    // default pages allow 0 to 3.
    page = qBound(0, page, int(m_pages.size()));
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}

QString IOS15WelcomeOnboarding::buttonLabel() const
{
    return onModePage() ? tr("Get Started") : tr("Next");
}

QString IOS15WelcomeOnboarding::libraryMode() const
{
    return libraryModeText(LibraryModeRules::compactPagerSelection(m_prefs));
}

void IOS15WelcomeOnboarding::setLibraryMode(const QString &mode)
{
    if (const std::optional<LibraryMode> parsed = libraryModeFromText(mode))
        m_prefs.setText(modeKey, libraryModeText(*parsed));
}

void IOS15WelcomeOnboarding::advance()
{
    if (onModePage()) {
        emit finished();
        return;
    }
    setPage(m_page + 1);
}

#include "moc_IOS15WelcomeOnboarding.cpp"
