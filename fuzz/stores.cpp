// The small stores the app writes every day and the short texts other programs hand it (a share offer's
// words, lumoret:// links, a forwarded command line, what a classroom peer sends), in one target so that they share one run: the first
// byte picks the reader, the rest is the value. What decodes must encode to a value that decodes the same
// (a lone surrogate or an odd number kept, never changed on a save); a path read from outside stays inside
// the library.
#include "Analytics.h"
#include "CalendarStore.h"
#include "ClassKitManager.h"
#include "ClassroomProtocol.h"
#include "ClassroomAssignmentStore.h"
#include "Exam.h"
#include "FuzzSupport.h"
#include "LaunchArguments.h"
#include "MacRecentQuizzes.h"
#include "OpenRouter.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "QuizShareService.h"
#include "QuizStatsStore.h"
#include "QuizTagStore.h"
#include "RecentQuizzesStore.h"
#include "SingleInstance.h"
#include "WebImport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The position is the file format of the seeds: classroom-seeds.cpp writes 15 and 16 as plain
// numbers for HostPacket and StudentPacket, so a value inserted before them sends those seeds to
// the wrong reader. ReaderCount is 17 here and is the divisor for the first byte, so it has to
// stay last.
enum Reader : uint8_t { Exams, Stats, AttemptLog, AnalyticsQueue, Calendar, PreferencesFile, Assignments, Tags,
                        WebCsv, WebQuiz, Recents, HomeRecents, ShareOffer, Link, ForwardedLaunch, HostPacket,
                        StudentPacket, ReaderCount };

// Compares with the type's own operator==, so a field that operator leaves out can change
// unnoticed. A mismatch traps, which ends the process and lets the fuzzer keep the input as a
// crash.
template <typename T>
void sameAgain(const T &first, const T &again)
{
    if (!(first == again)) {
        std::fprintf(stderr, "decoded value changed by encoding it again\n");
        __builtin_trap();
    }
}

// A classroom packet through its decoder: a refusal must say why in words; what decodes, the encoder writes out
// so that it reads back the same.
template <typename T>
Result<T> readsBackTheSame(Result<T> (*decode)(const QByteArray &), const QByteArray &bytes, const char *what)
{
    const Result<T> decoded = decode(bytes);
    if (!decoded) {
        FuzzSupport::checkMessage(decoded.error());
        return decoded;
    }
    // A failed encoding becomes an empty array, so it shows up as a refusal by the decoder and
    // traps below instead of being passed over.
    const Result<T> again = decode(ClassroomWire::encode(*decoded).valueOr(QByteArray()));
    if (!again) {
        std::fprintf(stderr, "decoded %s unreadable once encoded again: %s\n", what, qPrintable(again.error()));
        __builtin_trap();
    }
    // Values are compared, not bytes: the input may be spelled differently from what the encoder
    // writes, as long as both read as the same value.
    sameAgain(*decoded, *again);
    return decoded;
}

// What was encoded must decode again, to the same value.
template <typename T>
void sameAgain(const T &first, const Result<T> &again)
{
    if (!again) {
        std::fprintf(stderr, "encoded value did not decode: %s\n", qPrintable(again.error()));
        __builtin_trap();
    }
    sameAgain(first, *again);
}

// A library with a quiz at the top and one in a folder, for the links and quick actions to find.
QString libraryRoot()
{
    // Built on the first call and kept for the life of the process, so later inputs share the same
    // two quiz files and nothing is written again.
    static const QString root = [] {
        const QString folder = QDir::home().filePath(QStringLiteral("library"));
        QDir().mkpath(folder + QStringLiteral("/Unit 1"));
        for (const QString &name : {QStringLiteral("/Algebra.lumoret"), QStringLiteral("/Unit 1/Poems.lumoretn")}) {
            QFile file(folder + name);
            if (file.open(QIODevice::WriteOnly))
                file.write("{}");
        }
        return folder;
    }();
    return root;
}

// A comparison of text against the root plus a slash. The slash matters: without it, a sibling
// folder such as "library-old" would pass as being inside "library".
void checkInsideLibrary(const QString &path)
{
    if (!path.startsWith(libraryRoot() + u'/')) {
        std::fprintf(stderr, "a path from outside leads out of the library\n");
        __builtin_trap();
    }
}

// Gives one link to both readers, since a link that names no quiz may still name an assignment.
// Shared by the Link case and by the links found in a forwarded command line.
void checkLink(const QString &link)
{
    const Result<QString> quiz = OpenRouter::resolveQuizLink(link, libraryRoot());
    const std::optional<QStringList> assignment = ClassKitManager::identifierPathFromLink(link);
    FuzzSupport::report(QStringLiteral("link: %1, assignment: %2")
                            .arg(quiz ? QStringLiteral("a quiz") : quiz.error(),
                                 assignment ? QString::number(assignment->size()) : QStringLiteral("none")));
    // The quiz reader's refusal is checked even when the link was read as an assignment; the
    // assignment path itself is only counted in the report.
    if (quiz)
        checkInsideLibrary(*quiz);
    else
        FuzzSupport::checkMessage(quiz.error());
}

} // namespace

// Found by argument-dependent lookup from the lists' comparison, so outside the unnamed namespace.
static bool operator==(const Analytics::Event &a, const Analytics::Event &b)
{
    // Each field the analytics round trip should protect has to be listed here. A field added to
    // the event but not to this comparison could be lost on a save without a trap.
    return a.id == b.id && a.name == b.name && a.ts == b.ts && a.session == b.session && a.install == b.install
           && a.props == b.props && a.variants == b.variants && a.appVersion == b.appVersion && a.os == b.os
           && a.mode == b.mode;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a first byte there is no reader to pick, and data[0] below would read past the end.
    if (size == 0)
        return 0;
    // May be empty when the input is a single byte, so the readers also meet an empty value.
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    // The remainder keeps the choice in range: byte 15 and byte 32 both pick HostPacket, as 32 %
    // 17 = 15. It never equals ReaderCount, whose case below only completes the switch.
    switch (Reader(data[0] % ReaderCount)) {
    case Exams: {
        const Result<ExamCoding::Decoded> decoded = ExamCoding::decode(bytes);
        if (!decoded) {
            FuzzSupport::checkMessage(decoded.error());
            break;
        }
        // Decoding can succeed and still leave out some exams; the reason given for each one left
        // out has to pass the same check as a full refusal.
        for (const QString &error : decoded->skipped)
            FuzzSupport::checkMessage(error);
        // A refusal to encode is passed over here. If the second decode refuses, valueOr gives an
        // empty result, which differs from a non-empty list and so traps.
        if (const Result<QByteArray> encoded = ExamCoding::encode(decoded->exams))
            sameAgain(decoded->exams, ExamCoding::decode(*encoded).valueOr({}).exams);
        FuzzSupport::report(QStringLiteral("exams: %1").arg(decoded->exams.size()));
        break;
    }
    case Stats:
        // The decoder returns an optional, so a refusal carries no message to check and the input
        // simply ends here.
        if (const auto stats = QuizStatsStore::decodeStats(bytes)) {
            // Wrapping the first value in std::optional gives both arguments the same type, which
            // the template needs. It also means that a second decode that yields nothing compares
            // unequal and traps.
            if (const auto encoded = QuizStatsStore::encodeStats(*stats))
                sameAgain(std::optional(*stats), QuizStatsStore::decodeStats(*encoded));
            else
                FuzzSupport::checkMessage(encoded.error());
            FuzzSupport::report(QStringLiteral("stats: %1").arg(stats->size()));
        }
        break;
    case AttemptLog:
        if (const auto log = QuizStatsStore::decodeAttemptLog(bytes)) {
            if (const auto encoded = QuizStatsStore::encodeAttemptLog(*log))
                sameAgain(std::optional(*log), QuizStatsStore::decodeAttemptLog(*encoded));
            else
                FuzzSupport::checkMessage(encoded.error());
            FuzzSupport::report(QStringLiteral("attempts: %1").arg(log->size()));
        }
        break;
    case AnalyticsQueue:
        if (const auto events = Analytics::decode(bytes)) {
            // This encoder's result goes straight back into the decoder; unlike the stats above,
            // there is no encoding error to handle.
            sameAgain(std::optional(*events), Analytics::decode(Analytics::encode(*events)));
            FuzzSupport::report(QStringLiteral("events: %1").arg(events->size()));
        }
        break;
    case Calendar: {
        // The reader returns a plain list with no way to refuse, so whatever it made of the bytes,
        // even an empty list, goes through the round trip.
        const QList<CalendarEvent> events = CalendarStore::fromICalendar(bytes);
        sameAgain(events, CalendarStore::fromICalendar(CalendarStore::toICalendar(events)));
        FuzzSupport::report(QStringLiteral("calendar events: %1").arg(events.size()));
        break;
    }
    case PreferencesFile: {
        // Preferences are read from a path, so the value has to go through a file first.
        const QString path = FuzzSupport::writeInput(data + 1, size - 1, QStringLiteral("json"));
        const Preferences prefs(path);
        if (!prefs.loadError().isEmpty())
            FuzzSupport::checkMessage(prefs.loadError());
        // Deletes the file the store reports as set aside, so that such copies do not pile up over
        // a long run.
        QFile::remove(prefs.setAsidePath());
        break;
    }
    case Assignments: {
        const QString path = FuzzSupport::writeInput(data + 1, size - 1, QStringLiteral("assignments"));
        {
            // Opening and listing are all that is exercised; there is no round trip for this
            // store.
            ClassroomAssignmentStore store(path);
            FuzzSupport::report(QStringLiteral("activities: %1").arg(store.activities().size()));
        }
        break;
    }
    case Tags: {
        // A store of its own, never written: nothing carries over to the next input.
        const QString path = QDir::home().filePath(QStringLiteral("tags.json"));
        // Has to come before the Preferences object is made, or it could load tags left in the
        // file by an earlier input.
        QFile::remove(path);
        Preferences prefs(path);
        prefs.setBytes(QString::fromLatin1(QuizTagStore::AllTagsKey), bytes);
        const QList<QuizTag> tags = QuizTagStore::allTags(prefs);
        // When the stored bytes could not be read, the list does not stand for them, so saving and
        // comparing it would prove nothing.
        if (!QuizTagStore::allTagsUnreadable(prefs)) {
            QuizTagStore::saveAllTags(prefs, tags);
            sameAgain(tags, QuizTagStore::allTags(prefs));
        }
        FuzzSupport::report(QStringLiteral("tags: %1").arg(tags.size()));
        break;
    }
    case WebCsv:
    case WebQuiz: {
        // Both cases share this call and differ only in the file name, whose extension stands for
        // the format. Byte 8 or 25 gives input.csv, byte 9 or 26 input.lumoret.
        const auto imported = WebImport::loadQuizFile(
            bytes, data[0] % ReaderCount == WebCsv ? QStringLiteral("input.csv") : QStringLiteral("input.lumoret"));
        if (!imported)
            FuzzSupport::checkMessage(imported.error());
        else
            FuzzSupport::report(QStringLiteral("questions: %1").arg(imported->questions.size()));
        break;
    }
    case Recents:
        if (const auto recents = RecentQuizzesStore::decode(bytes)) {
            // The second decode is passed as a Result, which picks the overload that also traps
            // when the encoded list cannot be read.
            if (const auto encoded = RecentQuizzesStore::encode(*recents))
                sameAgain(*recents, RecentQuizzesStore::decode(*encoded));
            FuzzSupport::report(QStringLiteral("recents: %1").arg(recents->size()));
        } else {
            FuzzSupport::checkMessage(recents.error());
        }
        break;
    case HomeRecents:
        if (const auto recents = MacRecentQuizzes::decode(bytes)) {
            if (const auto encoded = MacRecentQuizzes::encode(*recents))
                sameAgain(*recents, MacRecentQuizzes::decode(*encoded));
            // Bookmarks are bytes from the input too. The outcome is dropped: the call is made
            // only to run the resolver on them.
            for (const MacRecentQuiz &recent : *recents)
                MacRecentQuizzes::resolveBookmark(recent.bookmark);
            FuzzSupport::report(QStringLiteral("home recents: %1").arg(recents->size()));
        } else {
            FuzzSupport::checkMessage(recents.error());
        }
        break;
    case ShareOffer: {
        // Decoding an offer cannot fail, so all inputs for this reader reach the comparison.
        const QuizShareService::Offer offer = QuizShareService::decodeOffer(bytes);
        sameAgain(offer, QuizShareService::decodeOffer(QuizShareService::encodeOffer(offer)));
        FuzzSupport::report(QStringLiteral("offer from %1").arg(offer.sender ? QStringLiteral("a named sender")
                                                                               : QStringLiteral("the device")));
        break;
    }
    case Link:
        // Invalid UTF-8 turns into replacement characters, so the link readers get well-formed
        // text whatever the bytes were.
        checkLink(QString::fromUtf8(bytes));
        break;
    case ForwardedLaunch: {
        // What another launch forwards: its working folder and command line, as the first launch reads them.
        const Result<SingleInstance::Message> message = SingleInstance::decode(bytes);
        if (!message) {
            FuzzSupport::checkMessage(message.error());
            break;
        }
        // The framed form has four bytes ahead of the body that decode expects, so they are cut
        // off before reading it back.
        sameAgain(*message, *SingleInstance::decode(SingleInstance::frame(*message).mid(4)));
        // The parser expects a whole command line, so a program name goes in front of the
        // forwarded arguments. The folder is the one named in the message, not this process's own.
        const LaunchArguments launch = LaunchArguments::parse(QStringList{QStringLiteral("lumoret")}
                                                              + message->arguments, message->workingDirectory);
        if (!launch.error.isEmpty())
            FuzzSupport::checkMessage(launch.error);
        else
            FuzzSupport::report(QStringLiteral("launch requests: %1").arg(launch.requests.size()));
        // Problems are checked whether or not parsing also gave an error, as are the requests
        // below.
        for (const QString &problem : launch.problems)
            FuzzSupport::checkMessage(problem);
        for (const LaunchRequest &request : launch.requests) {
            if (request.kind == LaunchRequest::Kind::OpenLink)
                checkLink(request.value);
            // Only a quick action that opens a quiz and carries a file name leads to a path. That
            // name comes from the message, so the resolved path must stay inside the library.
            if (request.kind == LaunchRequest::Kind::QuickAction && request.hasFileName
                && QuickActionManager::typeFromText(request.value) == QuickActionType::openQuiz) {
                if (const Result<QString> quiz = OpenRouter::resolveLibraryPath(request.fileName, libraryRoot(), false))
                    checkInsideLibrary(*quiz);
            }
        }
        break;
    }
    case HostPacket: {
        // A packet from the host, as a student reads it.
        const Result<ClassroomMessage> message = readsBackTheSame(ClassroomWire::decodeMessage, bytes, "message");
        if (!message)
            break;
        // Indexed by the variant's position, so the names must follow the order of the
        // alternatives in ClassroomMessage. A new alternative needs a name here, or the lookup
        // runs past the end of the array.
        static const char *const cases[] = {"lobby", "question", "reveal", "result", "leaderboard", "finished"};
        FuzzSupport::report(QStringLiteral("classroom message: %1").arg(QLatin1String(cases[message->index()])));
        break;
    }
    case StudentPacket: {
        // A packet from a student, as the host reads it.
        const Result<ClassroomAnswer> answer = readsBackTheSame(ClassroomWire::decodeAnswer, bytes, "answer");
        if (!answer)
            break;
        FuzzSupport::report(QStringLiteral("classroom answer to question %1").arg(answer->index));
        break;
    }
    case ReaderCount:
        break;
    }
    return 0;
}
