/*
 * Builds the menu of ways to open a library file or folder. A pure function turns a set of
 * conditions into an ordered list of entries, and the list model holds the result for the view.
 * The rows change only in rebuild(), which runs on construction, on a changed condition and on
 * each openFor(). Teacher mode and whether the path is a folder are read during the rebuild and
 * not watched, so a change in either shows at the next one.
 */
#include "OpenOptions.h"

#include "CardAppearance.h"
#include "LibraryModes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace OpenOptions {

// The order of the appends is the order of the rows, and cancel closes every list, so it is never
// empty. With only teacherMode set, a file gets openInQuiz, answerKey, hostInClassroom,
// sendToNearby, cancel; a folder gets the same without sendToNearby.
QList<Entry> entries(const Conditions &c)
{
    QList<Entry> list;
    if (!c.ankiMode)
        list.append(Entry::openInQuiz);
    if (!c.teacherMode)
        list.append(Entry::openInStudy);
    if (c.voiceEnabled)
        list.append(Entry::openInVoice);
    if (c.teacherMode) {
        list.append(Entry::answerKey);
        list.append(Entry::hostInClassroom);
        if (!c.isDirectory)
            list.append(Entry::sendToNearby);
    }
    list.append(Entry::cancel);
    return list;
}

QString title(Entry entry)
{
    switch (entry) {
    case Entry::openInQuiz: return QCoreApplication::translate("OpenOptions", "Open in Quiz");
    case Entry::openInStudy: return QCoreApplication::translate("OpenOptions", "Open in Study");
    case Entry::openInVoice: return QCoreApplication::translate("OpenOptions", "Open in Voice");
    case Entry::answerKey: return QCoreApplication::translate("OpenOptions", "Answer Key");
    case Entry::hostInClassroom: return QCoreApplication::translate("OpenOptions", "Host in classroom");
    case Entry::sendToNearby: return QCoreApplication::translate("OpenOptions", "Send to Nearby\u2026");
    case Entry::cancel: return QStringLiteral("Cancel");
    }
    return {};
}

// A path that does not exist counts as no directory, just like an empty one.
bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace OpenOptions

OpenOptionsModel::OpenOptionsModel(QObject *parent) : QAbstractListModel(parent)
{
    rebuild();
}

QString OpenOptionsModel::title() const
{
    return m_file.isEmpty() ? QString() : CardAppearance::displayName(m_file);
}

void OpenOptionsModel::setAnkiMode(bool on)
{
    if (m_ankiMode == on)
        return;
    m_ankiMode = on;
    emit conditionsChanged();
    rebuild();
}

void OpenOptionsModel::setVoiceEnabled(bool on)
{
    if (m_voiceEnabled == on)
        return;
    m_voiceEnabled = on;
    emit conditionsChanged();
    rebuild();
}

void OpenOptionsModel::openFor(const QString &fileOrUrl)
{
    const QString path = fileOrUrl.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(fileOrUrl).toLocalFile() : fileOrUrl;
    if (m_file != path) {
        m_file = path;
        emit fileChanged();
    }
    // Runs for the same file too, since teacher mode may have changed since the last opening.
    rebuild();
}

// Empties the title but leaves the rows as they were; the next openFor() works them out again.
void OpenOptionsModel::clear()
{
    if (m_file.isEmpty())
        return;
    m_file.clear();
    emit fileChanged();
}

void OpenOptionsModel::rebuild()
{
    const OpenOptions::Conditions conditions{m_ankiMode, LibraryModes::isTeacherMode(), m_voiceEnabled,
                                             OpenOptions::isDirectory(m_file)};
    const QList<OpenOptions::Entry> next = OpenOptions::entries(conditions);
    // Two files with equal conditions give equal rows, so the view is spared a reset.
    if (next == m_entries)
        return;
    beginResetModel();
    m_entries = next;
    endResetModel();
}

int OpenOptionsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant OpenOptionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const OpenOptions::Entry entry = m_entries.at(index.row());
    switch (role) {
    case ChoiceRole: return int(entry);
    case Qt::DisplayRole:
    case TitleRole: return OpenOptions::title(entry);
    case IsCancelRole: return entry == OpenOptions::Entry::cancel;
    default: return {};
    }
}

QHash<int, QByteArray> OpenOptionsModel::roleNames() const
{
    return {{ChoiceRole, "choice"}, {TitleRole, "title"}, {IsCancelRole, "isCancel"}};
}

// ChoiceRole hands out Entry as a plain int, so the model's own enum must number the choices
// alike; moving either of these two on one side alone stops the build.
static_assert(int(OpenOptionsModel::Cancel) == int(OpenOptions::Entry::cancel)
              && int(OpenOptionsModel::SendToNearby) == int(OpenOptions::Entry::sendToNearby));

#include "moc_OpenOptions.cpp"
