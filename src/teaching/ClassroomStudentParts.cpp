/*
 * Holds what a student's screen binds to: an invitation, the outcome of a question and the quiz
 * handed out at the end. The setters store their values and emit changed(). The quiz moves in
 * steps: setFinished() takes bytes that came in the message or notes that a file will follow,
 * receive() takes that file, and save() writes whichever form is held to the library. Both forms
 * pass the quiz reader first, and one it refuses is dropped with an error text.
 */
#include "ClassroomStudentParts.h"

#include "PeerTransport.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "QuizDocument.h"
#include "QuizFileLoader.h"
#include "SafeFileName.h"
#include "TrustedDevices.h"

#include <QFile>
#include <QStringDecoder>

QString ClassroomInvitation::message(const QString &hostName, const QString &title)
{
    return hostName + QStringLiteral(" invited you to \"") + title + QLatin1Char('"');
}

// Empty without an invitation or without a code. A warning from TrustedDevices about this host's
// name and key is added as a second line.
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
    // The fallback title, kept when the invitation has no context or its bytes are not valid
    // UTF-8.
    m_title = QStringLiteral("a class");
    if (invitation.context) {
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding runs when the result is converted to a QString, so it has to be stored
        // before hasError() is asked.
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

// Forgets the last outcome but leaves m_myScore, which carries on from question to question until
// clear().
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
    // The host's total replaces the score; gained is not added to it. If one result is lost at 300
    // and the next says gained 100, total 500, the score is right again at 500.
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

ClassroomSharedQuiz::ClassroomSharedQuiz(QObject *parent) : QObject(parent) {}

ClassroomSharedQuiz::~ClassroomSharedQuiz() = default;

std::optional<QByteArray> ClassroomSharedQuiz::file() const
{
    // Rewinds first, as an earlier read leaves the position at the end and readAll() would then
    // return nothing.
    if (!m_received || !m_received->seek(0))
        return m_file;
    return m_received->readAll();
}

qint64 ClassroomSharedQuiz::fileBytes() const
{
    return m_received ? m_received->size() : m_file ? m_file->size() : 0;
}

void ClassroomSharedQuiz::setFinished(const QString &title, const std::optional<QByteArray> &file, bool follows)
{
    m_title = title;
    m_file = file;
    m_received.reset();
    m_errorText.clear();
    // A quiz inside the message wins over one announced to follow. This is settled before
    // refuseUnreadable(), which can empty m_file: a refused quiz must not start a wait for
    // another.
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
        m_errorText = quiz.error();
    }
}

void ClassroomSharedQuiz::receive(const QString &localPath, const QString &error, const QString &host)
{
    // Takes a file only while one is awaited, and only once: a second call, or one after clear(),
    // changes nothing.
    if (!m_pending)
        return;
    m_pending = false;
    if (error == PeerSession::stalledResource()) {
        m_errorText = tr("The quiz stopped arriving from %1.").arg(MessageText::oneLine(host, 60));
    } else if (!error.isEmpty()) {
        m_errorText = MessageText::oneLine(error); // the transport's own sentence
    } else {
        // Checked where it is, read in pieces, and kept there: a hand-out of any size costs the student one
        // pass, and one of zeros ends at its first block.
        auto held = std::make_unique<QFile>(localPath);
        const Result<void> opened = FilePaths::openRegular(*held, QuizFileLoader::MaxQuizJsonBytes);
        // A failed open skips the check and passes on its own error, so m_received is set only
        // when both steps succeed.
        const Result<void> checked = opened ? QuizFileLoader::checkQuizJson(*held) : opened;
        if (!checked)
            m_errorText = checked.error();
        else
            m_received = std::move(held);
    }
    refuseUnreadable();
    emit changed();
}

void ClassroomSharedQuiz::save()
{
    // Held only once the quiz reader took it, so it is not parsed again here.
    if (!hasFile())
        return;
    const QString base = SafeFileName::fromTitle(m_title, SafeFileName::Target::Library);
    QFile *received = m_received.get();
    // A received file is copied from disk in blocks and never held whole in memory; a quiz that
    // came in the message is written from its bytes.
    auto written = received
        ? SafeFileName::createUnique(LibraryRoot::root(), base, QStringLiteral("lumoretn"),
              [received](const SafeFileName::PieceSink &put) {
                  // The check has already read through this file, so the copy must go back to its
                  // start.
                  if (!received->seek(0))
                      return false;
                  // Blocks of 1,048,576 bytes: a file of 2.5 times that size goes out as two full
                  // blocks and a half one.
                  QByteArray block(1 << 20, Qt::Uninitialized);
                  qint64 n;
                  while ((n = received->read(block.data(), block.size())) > 0) {
                      if (!put(block.constData(), n))
                          return false;
                  }
                  // read() gives 0 at the end of the file and -1 on an error, so a copy cut short
                  // by a read error counts as failed.
                  return n == 0;
              })
        : SafeFileName::createUnique(LibraryRoot::root(), base, QStringLiteral("lumoretn"), *m_file);
    // On failure the held quiz and m_saved stay as they were, so saving can be tried again.
    if (!written)
        return fail(written.error());
    m_savedPath = *written;
    m_saved = true;
    emit changed();
}

void ClassroomSharedQuiz::fail(const QString &sentence)
{
    m_errorText = sentence;
    emit changed();
}

void ClassroomSharedQuiz::clear()
{
    m_file.reset();
    m_received.reset();
    m_pending = false;
    m_saved = false;
    m_errorText.clear();
    emit changed();
}

#include "moc_ClassroomStudentParts.cpp"
