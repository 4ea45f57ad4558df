#pragma once

#include "QuestionKinds.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

struct Question;

// What the classroom host and its students share: the transport settings, the records that travel and
// the quiz prepared for hosting.
namespace ClassroomWire {
inline constexpr const char *ServiceType = "lumoret-class";
inline constexpr int InvitationTimeoutMs = 30000;
inline constexpr const char *QuizResourceName = "lumoret-class-quiz";
} // namespace ClassroomWire

struct ClassroomPlayer
{
    QString name;
    qint64 score = 0;
    bool operator==(const ClassroomPlayer &other) const = default;
};

// The ranks of players listed highest score first: equal scores share a rank and the next score takes its
// place after all of them (scores 900, 700, 700, 500 rank 1, 2, 2, 4), in the results and the file alike.
QList<int> classroomRanks(const QList<ClassroomPlayer> &ranked);

// What the teacher's and the students' screens say of a question of that type word that the class does
// not score (explanations and code need the on-device model to be judged); empty for a scored one.
QString classroomScoreNote(const QString &typeWord);

// A question as students see it.
struct ClassroomQuestionPublic
{
    qint64 index = 0;
    qint64 total = 0;
    QString prompt;
    QString type;
    QStringList choices;
    qint64 seconds = 0;
    bool operator==(const ClassroomQuestionPublic &other) const = default;
};

// The only thing a student sends.
struct ClassroomAnswer
{
    qint64 index = 0;
    QString text;
    bool operator==(const ClassroomAnswer &other) const = default;
};

// The six messages the host sends; on the wire an object with exactly one key, the case name.
namespace ClassroomMessages {
struct Lobby
{
    QList<ClassroomPlayer> players;
    QString title;
    bool operator==(const Lobby &other) const = default;
};
struct Question
{
    ClassroomQuestionPublic question; // under "_0"
    bool operator==(const Question &other) const = default;
};
struct Reveal
{
    QString correct;
    QString explanation;
    bool operator==(const Reveal &other) const = default;
};
struct Result
{
    bool correct = false;
    qint64 gained = 0;
    qint64 total = 0;
    bool operator==(const Result &other) const = default;
};
struct Leaderboard
{
    QList<ClassroomPlayer> players; // under "_0"
    bool operator==(const Leaderboard &other) const = default;
};
struct Finished
{
    QList<ClassroomPlayer> leaderboard;
    QString title;
    std::optional<QByteArray> quizFile; // the key is left out when absent
    // A quiz too big for one message follows as the resource QuizResourceName ("quizFileFollows": true;
    // the key is left out when false, so other receivers see a message without a quiz file).
    bool quizFileFollows = false;
    // The teacher ended the class before its last question ("ended": true; left out when false).
    bool endedByTeacher = false;
    bool operator==(const Finished &other) const = default;
};
} // namespace ClassroomMessages

using ClassroomMessage = std::variant<ClassroomMessages::Lobby, ClassroomMessages::Question,
    ClassroomMessages::Reveal, ClassroomMessages::Result, ClassroomMessages::Leaderboard,
    ClassroomMessages::Finished>;

namespace ClassroomWire {
// One data packet each, or why the record can't be encoded (it is then not sent).
Result<QByteArray> encode(const ClassroomMessage &message);
Result<QByteArray> encode(const ClassroomAnswer &answer);
// Receivers drop a packet that fails and keep their state.
Result<ClassroomMessage> decodeMessage(const QByteArray &packet);
Result<ClassroomAnswer> decodeAnswer(const QByteArray &packet);
} // namespace ClassroomWire

// Host side only, never sent.
struct ClassroomQuestion
{
    QString prompt;
    QuestionKind kind = QuestionKind::Choice;
    QStringList choices;
    QStringList accepted;
    QString explanation;

    static ClassroomQuestion fromRecord(const QString &key, const Question &record);
    // The word sent to students: "explain", "html", "blank", "typed" or "2choice".
    QString type() const { return typeWord(kind); }
    bool isGraded() const { return ::isGraded(kind); }
    // What the reveal shows as the right answer: every accepted answer, joined with " / ".
    QString correctText() const;
};

// One quiz prepared for a game: a fresh question and choice order on every load.
struct LoadedQuiz
{
    QUuid id;
    QString title;
    QList<ClassroomQuestion> questions;
    QByteArray raw; // the file's bytes as read, handed to students at the end when allowed

    // A single-file quiz only (a bundle folder or a zipped file fails); a path or a file URL.
    static Result<LoadedQuiz> load(const QString &fileOrUrl);
};
