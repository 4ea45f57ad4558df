/*
 * Prepares a quiz's answer key for the teacher, as rows for a model and as a text file. Changes to
 * the title or the questions emit changed, which refills m_rows. An export writes the text into a
 * work folder made on first use and kept for later exports, and reports its path or error through
 * exportChanged.
 */
#include "AnswerKey.h"

#include "FilePaths.h"
#include "LanguageModel.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "PlayerTexts.h"
#include "SafeFileName.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QDir>
#include <QSaveFile>

AnswerKey::AnswerKey(QObject *parent)
    : QObject(parent),
      m_rows(this)
{
    // The rows are rebuilt as a whole on each change, so code that alters m_questions or m_model
    // must emit changed or the list goes stale.
    connect(this, &AnswerKey::changed, this, [this] { m_rows.setRows(questionRows()); });
}

// The exported files go with the folder, so an export path is good only while this object lives.
AnswerKey::~AnswerKey()
{
    if (!m_workFolder.isEmpty())
        WorkFolder::removeFolder(m_workFolder);
}

void AnswerKey::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void AnswerKey::setQuestions(const PlayList &questions)
{
    m_questions = questions;
    emit changed();
}

// Model and title are assigned directly and the questions last: setQuestions() emits changed, and
// the rows built from it already need the new m_model. One signal thus covers all three. Without
// session data the key becomes empty.
void AnswerKey::loadFrom(LumoretViewModel *vm)
{
    if (!vm)
        return;
    m_model = vm->checker().languageModel();
    m_title = PlayerTexts::quizTitle(vm->selectedFile());
    setQuestions(vm->session().data() ? playOrder(*vm->session().data()) : PlayList());
}

QList<AnswerKeyRow> AnswerKey::questionRows() const
{
    QList<AnswerKeyRow> rows;
    // Asked once, so that all rows of one build agree on whether the model is available.
    const bool modelAvailable = LanguageModel::availableIn(m_model);
    int number = 1;
    for (const QuestionEntry &entry : m_questions) {
        const Question &q = entry.second;
        rows.append({number++, PlayerTexts::teacherQuestionText(q), PlayerTexts::teacherAnswerText(q),
                     namesKind(q, QuestionKind::Code), PlayerTexts::graderInstructions(q, modelAvailable).value_or(QString())});
    }
    return rows;
}

QString AnswerKey::exportText(const QString &title, const PlayList &questions)
{
    QString text = title + QStringLiteral(" — Answer Key\n\n");
    int i = 1;
    for (const QuestionEntry &entry : questions) {
        text += QString::number(i++) + QStringLiteral(". ") + entry.first + QLatin1Char('\n');
        text += QStringLiteral("   Q: ") + PlayerTexts::teacherQuestionText(entry.second) + QLatin1Char('\n');
        text += QStringLiteral("   A: ") + PlayerTexts::teacherAnswerText(entry.second) + QStringLiteral("\n\n");
    }
    return text;
}

// Path and error are replaced together, so a failed export also clears the path of an earlier one.
void AnswerKey::setExport(const QString &path, const QString &error)
{
    m_exportPath = path;
    m_exportError = error;
    emit exportChanged();
}

bool AnswerKey::exportAnswerKey()
{
    // The title may hold "/" or "..": it names the file only after the unsafe characters are replaced,
    // and the file lands in a private folder, not a shared temporary one.
    if (m_workFolder.isEmpty()) {
        const Result<QString> created = WorkFolder::create(QStringLiteral("AnswerKey-"));
        if (!created) {
            setExport(QString(), created.error());
            return false;
        }
        m_workFolder = *created;
    }
    // Depends on the title alone, so exporting again under the same title writes to the same path.
    const QString name = SafeFileName::fromTitle(m_title) + QStringLiteral(" Answer Key.txt");
    const QString path = QDir(m_workFolder).filePath(name);
    if (const Result<QString> cleared = FilePaths::clearForWrite(path); !cleared) {
        setExport(QString(), cleared.error());
        return false;
    }
    QSaveFile file(path);
    const QByteArray bytes = exportText(m_title, m_questions).toUtf8();
    // A short write counts as a failure too, hence the comparison with the full size. The
    // conditions run in order, so the commit is reached only after everything was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file)) {
        setExport(QString(), tr("Could not export the answer key: %1")
            .arg(MessageText::oneLine(file.errorString(), 150)));
        return false;
    }
    setExport(path, QString());
    return true;
}

void AnswerKey::clearExport() { setExport(QString(), QString()); }


#include "moc_AnswerKey.cpp"
