#include "ClassroomStudentParts.h"

#include "PeerTransport.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "QuizDocument.h"
#include "QuizFileLoader.h"
#include "SafeFileName.h"
#include "TrustedDevices.h"

#include <QStringDecoder>

QString ClassroomInvitation::message(const QString &hostName, const QString &title)
{
    return hostName + QStringLiteral(" invited you to \"") + title + QLatin1Char('"');
}

QString ClassroomInvitation::codeLine() const
{
    if (!m_invite || m_invite->verificationCode.isEmpty())
        return {};
    const QString line = tr("Code %1: join only if the teacher's screen shows the same beside your name.")
                             .arg(m_invite->verificationCode);
    const QString warning = TrustedDevices::shared().warning(hostName(), m_invite->peer.publicKey());
    return warning.isEmpty() ? line : line + QLatin1Char('\n') + warning;
}

void ClassroomInvitation::set(const PeerInvitation &invitation)
{
    m_title = QStringLiteral("a class");
    if (invitation.context) {
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(*invitation.context);
        if (!decoder.hasError())
            m_title = text;
    }
    m_invite = invitation;
    emit changed();
}

void ClassroomInvitation::clear()
{
    if (!m_invite)
        return;
    m_invite.reset();
    emit changed();
}

void ClassroomInvitation::setLostReason(const QString &reason)
{
    if (m_lostReason == reason)
        return;
    m_lostReason = reason;
    emit changed();
}

void ClassroomVerdict::startQuestion()
{
    m_wasCorrect.reset();
    m_gained = 0;
    emit changed();
}

void ClassroomVerdict::setResult(bool correct, qint64 gained, qint64 total)
{
    m_wasCorrect = correct;
    m_gained = gained;
    m_myScore = total;
    emit changed();
}

void ClassroomVerdict::setRevealed(const QString &correctAnswer, const QString &explanation)
{
    m_correctAnswer = correctAnswer;
    m_explanation = explanation;
    emit changed();
}

void ClassroomVerdict::clear()
{
    m_wasCorrect.reset();
    m_gained = 0;
    m_myScore = 0;
    emit changed();
}

void ClassroomSharedQuiz::setFinished(const QString &title, const std::optional<QByteArray> &file, bool follows)
{
    m_title = title;
    m_file = file;
    m_errorText.clear();
    m_pending = !m_file && follows;
    refuseUnreadable();
    emit changed();
}

void ClassroomSharedQuiz::refuseUnreadable()
{
    // Whatever the host handed out is judged by the quiz reader before the student is offered to save it. The
    // student keeps the bytes, not the questions, so the reader checks them without building every text.
    if (!m_file)
        return;
    if (const Result<void> quiz = QuizDocument::check(*m_file); !quiz) {
        m_file.reset();
        m_errorText = MessageText::oneLine(QString(tr("Couldn't receive the quiz: ") + quiz.error()));
    }
}

void ClassroomSharedQuiz::receive(const QString &localPath, const QString &error, const QString &host)
{
    if (!m_pending)
        return;
    m_pending = false;
    if (error == PeerSession::stalledResource()) {
        m_errorText = tr("The quiz stopped arriving from %1.").arg(MessageText::oneLine(host, 60));
    } else if (!error.isEmpty()) {
        m_errorText = MessageText::oneLine(QString(tr("Couldn't receive the quiz: ") + error));
    } else if (Result<QByteArray> bytes
               = FilePaths::readRegular(localPath, QuizFileLoader::MaxQuizJsonBytes, QuizDocument::ParseRoom);
               !bytes) {
        m_errorText = MessageText::oneLine(QString(tr("Couldn't receive the quiz: ") + bytes.error()));
    } else {
        // Read with the reader's room behind it, so the check parses it in place rather than from a copy.
        m_file = std::move(*bytes);
    }
    refuseUnreadable();
    emit changed();
}

void ClassroomSharedQuiz::save()
{
    // Held only once the quiz reader took it (refuseUnreadable), so it is not parsed again here.
    if (!m_file)
        return;
    const QString base = SafeFileName::fromTitle(m_title, SafeFileName::Target::Library);
    auto written = SafeFileName::createUnique(LibraryRoot::root(), base, QStringLiteral("lumoretn"), *m_file);
    if (!written)
        return fail(written.error());
    m_savedPath = *written;
    m_saved = true;
    emit changed();
}

void ClassroomSharedQuiz::fail(const QString &reason)
{
    m_errorText = MessageText::oneLine(QString(tr("Couldn't save the quiz.") + u' ' + reason));
    emit changed();
}

void ClassroomSharedQuiz::clear()
{
    m_file.reset();
    m_pending = false;
    m_saved = false;
    m_errorText.clear();
    emit changed();
}

#include "moc_ClassroomStudentParts.cpp"
