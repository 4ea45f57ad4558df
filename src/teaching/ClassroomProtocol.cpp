/*
 * Turns classroom messages and answers into compact JSON packets and back, and prepares a quiz
 * file for hosting. Encoding picks the outer key from the type held in the variant; decoding looks
 * for that key, reads the body through Json::Reader objects that gather errors, and tests them
 * before a message is returned. LoadedQuiz::load() reads and decodes the file, turns each record
 * into a ClassroomQuestion through fromRecord(), and keeps the raw bytes beside the questions.
 */
#include "ClassroomProtocol.h"

#include "ChoiceOptions.h"
#include "FilePaths.h"

#include "Json.h"
#include "LibraryStorage.h"
#include "QuizDocument.h"
#include "QuizFileLoader.h"
#include "SeededShuffle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace {

// The encoder and the decoder share these words, so a changed one alters both what is sent and
// what is accepted; a peer that still uses the old word could no longer be understood.
const QString KeyLobby = QStringLiteral("lobby");
const QString KeyQuestion = QStringLiteral("question");
const QString KeyReveal = QStringLiteral("reveal");
const QString KeyResult = QStringLiteral("result");
const QString KeyLeaderboard = QStringLiteral("leaderboard");
const QString KeyFinished = QStringLiteral("finished");
const QString KeyUnlabelled = QStringLiteral("_0");

// Only name and score travel, in list order. Ranks are not sent: a receiver has to work them out
// from the order and the scores, as classroomRanks() does.
Json::Value playersValue(const QList<ClassroomPlayer> &players)
{
    Json::Value list = Json::Value::array();
    for (const ClassroomPlayer &player : players)
        list.append(Json::Value::object().insert(QStringLiteral("name"), player.name).insert(
            QStringLiteral("score"), player.score));
    return list;
}

Json::Value questionValue(const ClassroomQuestionPublic &q)
{
    Json::Value value = Json::Value::object();
    value.insert(QStringLiteral("index"), q.index)
        .insert(QStringLiteral("total"), q.total)
        .insert(QStringLiteral("prompt"), q.prompt)
        .insert(QStringLiteral("type"), q.type)
        .insert(QStringLiteral("choices"), q.choices)
        .insert(QStringLiteral("seconds"), q.seconds);
    return value;
}

// Puts the fields in a body and the body under the one key that names the case. A right answer
// with gained 100 and total 300 becomes {"result": {"correct": true, "gained": 100, "total":
// 300}}.
Json::Value caseValue(const ClassroomMessage &message)
{
    return std::visit(
        [](const auto &m) -> Json::Value {
            using T = std::decay_t<decltype(m)>;
            Json::Value body = Json::Value::object();
            QString key;
            if constexpr (std::is_same_v<T, ClassroomMessages::Lobby>) {
                key = KeyLobby;
                body.insert(QStringLiteral("players"), playersValue(m.players)).insert(QStringLiteral("title"), m.title);
            } else if constexpr (std::is_same_v<T, ClassroomMessages::Question>) {
                key = KeyQuestion;
                // One level deeper than the fields of the other cases: the question's own fields
                // sit in an object under "_0", and decodeMessage() opens a second child reader for
                // it.
                body.insert(KeyUnlabelled, questionValue(m.question));
            } else if constexpr (std::is_same_v<T, ClassroomMessages::Reveal>) {
                key = KeyReveal;
                body.insert(QStringLiteral("correct"), m.correct).insert(QStringLiteral("explanation"), m.explanation);
            } else if constexpr (std::is_same_v<T, ClassroomMessages::Result>) {
                key = KeyResult;
                body.insert(QStringLiteral("correct"), m.correct)
                    .insert(QStringLiteral("gained"), m.gained)
                    .insert(QStringLiteral("total"), m.total);
            } else if constexpr (std::is_same_v<T, ClassroomMessages::Leaderboard>) {
                key = KeyLeaderboard;
                body.insert(KeyUnlabelled, playersValue(m.players));
            } else {
                // The last branch takes whatever type is left over, so a type added to
                // ClassroomMessage needs a branch of its own above, and a key in the list of
                // decodeMessage().
                key = KeyFinished;
                body.insert(QStringLiteral("leaderboard"), playersValue(m.leaderboard))
                    .insert(QStringLiteral("title"), m.title);
                if (m.quizFile)
                    body.insert(QStringLiteral("quizFile"), Json::Value::bytes(*m.quizFile));
                if (m.quizFileFollows)
                    body.insert(QStringLiteral("quizFileFollows"), true);
                if (m.endedByTeacher)
                    body.insert(QStringLiteral("ended"), true);
            }
            return Json::Value::object().insert(key, body);
        },
        message);
}

// Reads all the players or none. The first bad element fails the caller's reader and gives an
// empty list; as an empty list is also a valid result, the caller has to ask the reader which of
// the two it got.
QList<ClassroomPlayer> readPlayers(Json::Reader &reader, const QJsonArray &array)
{
    QList<ClassroomPlayer> players;
    for (const QJsonValue &element : array) {
        if (!element.isObject()) {
            reader.fail(QStringLiteral("expected a list of players"));
            return {};
        }
        Json::Reader item(element.toObject());
        ClassroomPlayer player{item.requiredString(QStringLiteral("name")), item.requiredInt(QStringLiteral("score"))};
        // The element was read by a reader of its own, so its error has to be carried over before
        // the caller's reader is tested.
        reader.absorb(item);
        if (!reader.ok())
            return {};
        players.append(player);
    }
    return players;
}

// Doesn't test the reader itself: a field that can't be read leaves its error there, and
// decodeMessage() finds it before the question is handed on.
ClassroomQuestionPublic readQuestion(Json::Reader &reader)
{
    ClassroomQuestionPublic q;
    q.index = reader.requiredInt(QStringLiteral("index"));
    q.total = reader.requiredInt(QStringLiteral("total"));
    q.prompt = reader.requiredString(QStringLiteral("prompt"));
    q.type = reader.requiredString(QStringLiteral("type"));
    q.choices = reader.requiredStringList(QStringLiteral("choices"));
    q.seconds = reader.requiredInt(QStringLiteral("seconds"));
    return q;
}

Failure decodeFailure(const QString &detail)
{
    return Failure{QCoreApplication::translate("ClassroomProtocol", "The classroom message could not be read: %1.").arg(detail)};
}

} // namespace

// Compares each score only with the one just before, so equal scores share a rank only when they
// are neighbours. For 50, 50, 30 the second row repeats rank 1 and the third takes its position,
// 3; in the unsorted 50, 30, 50 nothing repeats and the ranks are 1, 2, 3.
QList<int> classroomRanks(const QList<ClassroomPlayer> &ranked)
{
    QList<int> ranks;
    ranks.reserve(ranked.size());
    for (qsizetype i = 0; i < ranked.size(); ++i)
        ranks.append(i > 0 && ranked.at(i).score == ranked.at(i - 1).score ? ranks.last() : int(i) + 1);
    return ranks;
}

QString classroomScoreNote(const QString &typeWord)
{
    // The first argument of translate() is the context under which the sentence is looked up; with
    // another one the existing translations would no longer be found.
    return isGraded(kindOfWord(typeWord))
        ? QString()
        : QCoreApplication::translate("ClassroomQuestion", "Not scored: needs the on-device model");
}

namespace ClassroomWire {

Result<QByteArray> encode(const ClassroomMessage &message)
{
    return caseValue(message).compact();
}

Result<QByteArray> encode(const ClassroomAnswer &answer)
{
    return Json::Value::object()
        .insert(QStringLiteral("index"), answer.index)
        .insert(QStringLiteral("text"), answer.text)
        .compact();
}

// Works in stages: the packet must parse as an object, hold one known case key and have an object
// under it. The fields of that case are then read without stopping at an error, and the readers
// are tested once at the end.
Result<ClassroomMessage> decodeMessage(const QByteArray &packet)
{
    auto parsed = Json::parseObject(packet, {}, [](const QString &why) { return decodeFailure(why).message; });
    if (!parsed)
        return parsed.failure();
    const QJsonObject outer = *parsed;
    static const QStringList cases{KeyLobby, KeyQuestion, KeyReveal, KeyResult, KeyLeaderboard, KeyFinished};
    QString which;
    int count = 0;
    for (const QString &key : cases) {
        if (outer.contains(key)) {
            which = key;
            ++count;
        }
    }
    // Only the six known words are counted. None of them gives 0, and a packet with both "lobby"
    // and "reveal" gives 2; either is refused, as the case would be unknown or ambiguous.
    if (count != 1)
        return decodeFailure(QCoreApplication::translate("ClassroomProtocol", "Invalid number of keys found, expected one."));

    Json::Reader top(outer);
    Json::Reader body = top.child(which, top.requiredObject(which));
    if (!top.ok())
        return decodeFailure(top.error());

    ClassroomMessage message;
    if (which == KeyLobby) {
        ClassroomMessages::Lobby m;
        m.players = readPlayers(body, body.requiredArray(QStringLiteral("players")));
        m.title = body.requiredString(QStringLiteral("title"));
        message = m;
    } else if (which == KeyQuestion) {
        Json::Reader inner = body.child(KeyUnlabelled, body.requiredObject(KeyUnlabelled));
        ClassroomMessages::Question m;
        // Without the "_0" object there are no fields to read; the failure is then reported by the
        // check after the branches.
        if (body.ok())
            m.question = readQuestion(inner);
        message = m;
    } else if (which == KeyReveal) {
        message = ClassroomMessages::Reveal{body.requiredString(QStringLiteral("correct")),
            body.requiredString(QStringLiteral("explanation"))};
    } else if (which == KeyResult) {
        ClassroomMessages::Result m;
        m.correct = body.requiredBool(QStringLiteral("correct"));
        m.gained = body.requiredInt(QStringLiteral("gained"));
        m.total = body.requiredInt(QStringLiteral("total"));
        message = m;
    } else if (which == KeyLeaderboard) {
        message = ClassroomMessages::Leaderboard{readPlayers(body, body.requiredArray(KeyUnlabelled))};
    } else {
        ClassroomMessages::Finished m;
        m.leaderboard = readPlayers(body, body.requiredArray(QStringLiteral("leaderboard")));
        m.title = body.requiredString(QStringLiteral("title"));
        m.quizFile = body.optionalBytes(QStringLiteral("quizFile"));
        // A missing flag reads as false and a missing quizFile stays absent, which mirrors the
        // encoder: it leaves these keys out instead of writing false or null.
        m.quizFileFollows = body.optionalBool(QStringLiteral("quizFileFollows")).value_or(false);
        m.endedByTeacher = body.optionalBool(QStringLiteral("ended")).value_or(false);
        message = m;
    }
    // This one test also covers body and inner, which were made as children. It has to come before
    // the return, as a message with a failed field has been filled in by now all the same.
    if (!top.ok())
        return decodeFailure(top.error());
    return message;
}

// An answer has no case key: index and text sit at the top level. decodeMessage() would refuse
// such a packet, so the caller must know which of the two kinds it is receiving.
Result<ClassroomAnswer> decodeAnswer(const QByteArray &packet)
{
    auto parsed = Json::parseObject(packet, {}, [](const QString &why) { return decodeFailure(why).message; });
    if (!parsed)
        return parsed.failure();
    Json::Reader reader(*parsed);
    ClassroomAnswer answer{reader.requiredInt(QStringLiteral("index")), reader.requiredString(QStringLiteral("text"))};
    if (!reader.ok())
        return decodeFailure(reader.error());
    return answer;
}

} // namespace ClassroomWire

// The braces fill prompt, kind, choices, accepted and explanation in the order the struct declares
// them. Explain and Code keep a model answer as the explanation and accept nothing, so their
// correctText() is empty; Blank and Typed keep their accepted answers; Choice leaves the switch
// and is built below.
ClassroomQuestion ClassroomQuestion::fromRecord(const QString &key, const Question &record)
{
    // An absent list and an empty one both give an empty string.
    const auto first = [](const std::optional<QStringList> &list) {
        return list && !list->isEmpty() ? list->first() : QString();
    };
    const QString prompt = record.prompts.isEmpty() ? key : record.prompts.first();
    using K = QuestionKind;
    switch (const K kind = classroomKind(record)) {
    case K::Explain: return {prompt, kind, {}, {}, first(record.answers)};
    case K::Code: return {prompt, kind, {}, {}, first(record.refrence)};
    case K::Blank:
        // The text is made of start and end, not of the prompt, with five low blocks for the gap:
        // "The sky is" and "today" become "The sky is ▁▁▁▁▁ today".
        return {first(record.start) + QStringLiteral(" \u2581\u2581\u2581\u2581\u2581 ") + first(record.end), kind, {},
                record.blank.value_or(QStringList()), {}};
    case K::Typed: return {prompt, kind, {}, record.answers.value_or(QStringList()), {}};
    case K::Choice: break;
    }
    // A piece of spaces only stays, as an empty option: the class sees the question as it was typed.
    const QStringList correct = ChoiceOptions::pieces(record.checkanswers, ChoiceOptions::BlankPieces::Keep);
    // The right options come first here, so only the shuffle hides them. correct is a separate
    // list and keeps its order: with "4" right and "3", "5" wrong, the choices are a mix of 4, 3,
    // 5 and accepted stays 4.
    QStringList choices = correct + ChoiceOptions::pieces(record.wronganswers, ChoiceOptions::BlankPieces::Keep);
    SeededShuffle::shuffleUnseeded(choices);
    return {prompt, K::Choice, choices, correct, {}};
}

QString ClassroomQuestion::correctText() const
{
    // Every right option, as the web page shows them: a student who picked the second one reads it among
    // the answers. One text, so a student's copy of an earlier version reads the same.
    return accepted.join(QStringLiteral(" / "));
}

Result<LoadedQuiz> LoadedQuiz::load(const QString &fileOrUrl)
{
    const QUrl url(fileOrUrl);
    // A plain path has no file scheme, so it is used as given.
    const QString path = url.isLocalFile() ? url.toLocalFile() : fileOrUrl;
    Result<QByteArray> bytes = FilePaths::readRegular(path, QuizFileLoader::MaxQuizJsonBytes);
    // A file over the size cap gets its own sentence; other read failures share the general one
    // below, which names the file without its folder.
    if (bytes.is(FilePaths::ReadCode::OverCap))
        return QuizError::tooLarge();
    if (!bytes)
        return Failure{QCoreApplication::translate("LoadedQuiz", "The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName())};
    LoadedQuiz quiz;
    // Decoding works on the stored bytes, so what students may be handed at the end is the very
    // content the questions came from.
    quiz.raw = std::move(*bytes);
    auto data = QuizDocument::decode(quiz.raw);
    if (!data)
        return data.failure();
    for (const auto &[key, question] : playOrder(*data))
        quiz.questions.append(ClassroomQuestion::fromRecord(key, question));
    // A quiz the teacher put in order is asked in that order; one without is mixed, as keys say nothing.
    if (!holdsOrder(*data))
        SeededShuffle::shuffleUnseeded(quiz.questions);
    quiz.title = LibraryStorage::deletingPathExtension(QFileInfo(path).fileName());
    // Random, so loading the same file twice gives two different ids.
    quiz.id = QUuid::createUuid();
    return quiz;
}
