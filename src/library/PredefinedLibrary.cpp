/*
 * Serves a fixed list of sample quizzes as rows, narrows it by a search text and copies a chosen
 * sample from the program's resources to the library root. m_quizzes keeps the full list and
 * m_filtered holds the rows; setSearchText() leads to refilter(), which rebuilds the second from
 * the first. addQuiz() checks the resource, copies it if the name is free, has the browser rescan
 * and then refreshes the row, while a failure goes through fail() to the alert. Whether an entry
 * is added is not stored in it: isAdded() works it out from the file system and m_copiedFiles.
 */
#include "PredefinedLibrary.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "QuizTagStore.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QFile>

namespace {

// The platform's standard named colours, as the tag palette holds them.
QString namedColor(qint64 paletteIndex)
{
    return QuizTag::color(paletteIndex);
}
constexpr qint64 green = 3, blue = 7, purple = 9, brown = 11;

// "formats.lumoretn" becomes ":/samples/formats.lumoretn".
QString resourcePath(const QString &bundleFileName)
{
    return QLatin1String(PredefinedLibraryModel::ResourceFolder) + u'/' + bundleFileName;
}

} // namespace

// samples() makes new ids on each call, so the rows are copied from m_quizzes to share its ids.
// This relies on m_quizzes being declared before m_filtered.
PredefinedLibraryModel::PredefinedLibraryModel(LibraryBrowser *browser, QObject *parent)
    : QAbstractListModel(parent), m_quizzes(samples()), m_filtered(m_quizzes)
{
    m_browser.bind(browser);
}

QList<PredefinedQuiz> PredefinedLibraryModel::samples()
{
    // The first two names end in U+3164, which the library drops from the title it shows.
    const QString detergent = QStringLiteral("Lumoret_Commentary_Detergent_Obsession.lumoretn");
    // The file name serves both to find the resource and to name the copy, so it must match the
    // resource exactly, the invisible U+3164 included. It is also the key by which addQuiz() marks
    // rows, so it has to be unique in this list.
    return {
        {QUuid::createUuid(), QStringLiteral("Orlen Quist"), QStringLiteral("Test Data"),
         QStringLiteral("Orlen Quist\u3164.lumoretn"), QStringLiteral("book.fill"), namedColor(brown)},
        {QUuid::createUuid(), QStringLiteral("Orlen Quist Explained"), QStringLiteral("Test Data"),
         QStringLiteral("Orlen Quist Explained\u3164.lumoretn"), QStringLiteral("sparkles"), namedColor(purple)},
        {QUuid::createUuid(), QStringLiteral("formats"), QStringLiteral("9/14/26 format test"),
         QStringLiteral("formats.lumoretn"), QStringLiteral("laptopcomputer"), namedColor(blue)},
        {QUuid::createUuid(), detergent, detergent, detergent, QStringLiteral("sun.max.fill"), namedColor(green)},
        {QUuid::createUuid(), QStringLiteral("tamsa is"), QStringLiteral("a turkey"), QStringLiteral("tamsa is.lumoretn"),
         QStringLiteral("figure"), namedColor(green)},
    };
}

int PredefinedLibraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filtered.size());
}

QVariant PredefinedLibraryModel::data(const QModelIndex &index, int role) const
{
    // Also refuses rows past the end and indexes of another model, so at() below gets only a row
    // that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PredefinedQuiz &quiz = m_filtered.at(index.row());
    switch (role) {
    case IdRole: return quiz.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case TitleRole: return quiz.title;
    case SubtitleRole: return quiz.subtitle;
    case FileNameRole: return quiz.bundleFileName;
    case SymbolRole: return quiz.symbol;
    case ColorRole: return quiz.color;
    case AddedRole: return isAdded(quiz); // the root is looked at whenever the row is drawn
    default: return {};
    }
}

QHash<int, QByteArray> PredefinedLibraryModel::roleNames() const
{
    return {{IdRole, "quizId"},     {TitleRole, "title"},   {SubtitleRole, "subtitle"}, {FileNameRole, "bundleFileName"},
            {SymbolRole, "symbol"}, {ColorRole, "color"},   {AddedRole, "added"}};
}

void PredefinedLibraryModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
    refilter();
}

void PredefinedLibraryModel::refilter()
{
    // Starts from the full list, not from the present rows, so that shortening the search text
    // brings entries back.
    QList<PredefinedQuiz> filtered = m_quizzes;
    // Only blanks means no search; otherwise the text is matched as typed, blanks included.
    if (!TextOrder::trimSpacesAndTabs(m_searchText).isEmpty()) {
        const QString needle = TextOrder::searchFolded(m_searchText);
        // A row goes only if neither text holds the needle: "test" keeps the first three samples,
        // all of them through their subtitles.
        filtered.removeIf([&needle](const PredefinedQuiz &quiz) {
            return !TextOrder::searchFolded(quiz.title).contains(needle)
                && !TextOrder::searchFolded(quiz.subtitle).contains(needle);
        });
    }
    beginResetModel();
    m_filtered = filtered;
    endResetModel();
}

// The second test keeps an entry marked for as long as this object lives, even if its file is
// removed from the root in the meantime.
bool PredefinedLibraryModel::isAdded(const PredefinedQuiz &quiz) const
{
    return FilePaths::nameTaken(FilePaths::joined(LibraryRoot::root(), quiz.bundleFileName))
        || m_copiedFiles.contains(quiz.bundleFileName);
}

void PredefinedLibraryModel::addQuiz(int row)
{
    // The row counts within the filtered list, not within samples(). The entry is passed by
    // reference into m_filtered, so that list must not be replaced while the call runs.
    if (row >= 0 && row < m_filtered.size())
        addQuiz(m_filtered.at(row));
}

void PredefinedLibraryModel::addQuiz(const PredefinedQuiz &quiz)
{
    QFile resource(resourcePath(quiz.bundleFileName));
    // Tested before the name at the root, so a missing resource is reported even for an entry that
    // already counts as added.
    if (!resource.exists()) {
        fail(u'"' + quiz.bundleFileName
             + tr("\" was not found in the app bundle. Make sure it's added to the target and appears under "
                  "Build Phases > Copy Bundle Resources."));
        return;
    }
    const QString target = FilePaths::joined(LibraryRoot::root(), quiz.bundleFileName);
    // Tells a file written here from one that was found; only the former calls for a rescan.
    bool copied = false;
    if (!FilePaths::nameTaken(target)) {
        if (!resource.open(QIODevice::ReadOnly)) {
            fail(resource.errorString());
            return;
        }
        const Result<void> created = SafeFileName::createNew(target, resource.readAll());
        // A file that appeared under the name meanwhile is kept, as one found before.
        if (!created && !created.is(SafeFileName::CreateCode::NameTaken)) {
            fail(created.error());
            return;
        }
        copied = created.ok();
    }
    // Reached after a copy and also when the name was taken, so both cases mark the entry.
    m_copiedFiles.insert(quiz.bundleFileName);
    if (copied && m_browser)
        m_browser->loadFiles();
    // Rows are found by file name because the quiz may come from a caller that knows no row. An
    // entry hidden by the search gets no signal; its state is worked out when it is next drawn.
    for (qsizetype row = 0; row < m_filtered.size(); ++row)
        if (m_filtered.at(row).bundleFileName == quiz.bundleFileName)
            emit dataChanged(index(int(row)), index(int(row)), {AddedRole});
}

void PredefinedLibraryModel::setBrowser(LibraryBrowser *browser)
{
    if (m_browser.bind(browser))
        emit browserChanged();
}

void PredefinedLibraryModel::setShowError(bool shown)
{
    if (m_showError == shown)
        return;
    // The message stays when the alert closes; the next fail() replaces it.
    m_showError = shown;
    emit errorChanged();
}

QString PredefinedLibraryModel::errorMessage() const
{
    return m_errorMessage.isEmpty() ? tr("Unknown error.") : m_errorMessage;
}

// Signals without comparing, so a second failure while the alert is open still updates its text.
void PredefinedLibraryModel::fail(const QString &message)
{
    m_errorMessage = message;
    m_showError = true;
    emit errorChanged();
}

#include "moc_PredefinedLibrary.cpp"
