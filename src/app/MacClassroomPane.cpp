/*
 * Checks a picked quiz file and keeps what the pane shows about the hosted one. The checks run
 * from cheap to costly: readable, not too big, then decoded. The hosted quiz is replaced after the
 * last of them, so a refused pick changes the error message alone.
 */
#include "MacClassroomPane.h"

#include "LibraryStorage.h"
#include "ClassroomProtocol.h"

#include <QFile>
#include <QFileInfo>

void MacClassroomPane::setHostName(const QString &name)
{
    if (m_hostName == name)
        return;
    m_hostName = name;
    emit hostNameChanged();
}

void MacClassroomPane::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

bool MacClassroomPane::loadPickedQuiz(const QUrl &file)
{
    if (file.isEmpty())
        return false;
    const QString path = file.toLocalFile();
    const QFileInfo info(path);
    const QString name = info.fileName();
    QFile in(path);
    if (!file.isLocalFile() || !info.isFile() || !in.open(QIODevice::ReadOnly)) {
        setErrorMessage(tr("\u201C%1\u201D can\u2019t be read.").arg(name));
        return false;
    }
    // The size is looked at before LoadedQuiz reads the content. A file of exactly MaximumQuizSize
    // still passes.
    if (in.size() > MaximumQuizSize) {
        setErrorMessage(tr("\u201C%1\u201D is too big to host.").arg(name));
        return false;
    }
    in.close();
    const Result<LoadedQuiz> decoded = LoadedQuiz::load(path);
    if (!decoded) {
        setErrorMessage(QStringLiteral("\u201C%1\u201D can\u2019t be hosted: only quiz files in the Lumoret JSON "
                                       "format can be hosted in a class.")
                            .arg(name));
        return false;
    }
    setErrorMessage({});
    m_hostQuizTitle = LibraryStorage::deletingPathExtension(name);
    // hosting() is true as long as this path isn't empty, so it is set and cleared together with
    // the title and the count, before the one signal that covers them.
    m_hostQuizPath = info.absoluteFilePath();
    m_questionCount = int(decoded->questions.size());
    emit hostQuizChanged();
    return true;
}

void MacClassroomPane::endHosting()
{
    if (m_hostQuizPath.isEmpty())
        return;
    m_hostQuizTitle.clear();
    m_hostQuizPath.clear();
    m_questionCount = 0;
    emit hostQuizChanged();
}
