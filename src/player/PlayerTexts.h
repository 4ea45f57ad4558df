#pragma once

#include "QuizDocument.h"

#include <QString>
#include <QStringList>
#include <optional>

// The texts the player screens and the teacher views build from a question. Pure functions, so every
// screen and the answer-key export agree on them.
namespace PlayerTexts {

// The title of the pre-run screens: the file's display name, or "Quiz" without a file.
QString quizTitle(const QString &selectedFile);

// "1 question", "0 questions", "12 questions".
QString questionCount(qint64 n);
// "1 minute", "15 minutes".
QString minuteCount(qint64 n);
// The results' line after a run the countdown cut short.
QString timeUpNote(qint64 unanswered);
// The note on an explanation or code question when no on-device model can grade it.
QString gradingUnavailableNote();
// A group recap's score line: "3 / 5 correct", or "Not scored" when nothing of the group was graded (its
// questions were passed over), with recapUngradedNote() beneath instead of a verdict.
QString recapScore(int correct, int total);
QString recapUngradedNote();

// Where the blank stands in a fill-in-the-blank sentence, as the player draws it.
QString blankMarker();
// The fill-in-the-blank prompt as rich text: start and end escaped, the marker in the accent colour, and
// every space and line break kept as typed.
QString blankPromptMarkup(const QString &start, const QString &end, const QString &accentColor);

// Countdown "%02d:%02d" of minutes and seconds; the width is a minimum (10800 s reads "180:00").
QString countdown(qint64 seconds);

// The text a review card, recap line or study card shows for a question: its first prompt, or the key
// when the question has no prompt (keys of imported quizzes are often just "Q1").
QString displayQuestion(const QString &key, const Question *question);
// What a study card or row asks: a blank question's sentence with the player's blank marker (its prompt
// when it has neither start nor end), otherwise displayQuestion().
QString studyQuestion(const QString &key, const Question &question);

// Teacher texts.
QString teacherQuestionText(const Question &question);
QString teacherAnswerText(const Question &question);
QStringList teacherWrongOptions(const Question &question);
// The instructions the on-device grader gets for this question; none for exact-match kinds or when the
// model can't be used on this machine.
std::optional<QString> graderInstructions(const Question &question, bool modelAvailable);

// The answer text of study mode.
QString studyAnswerText(const Question &question);

// Blank for the purposes of enabling a button: nothing but white space and line breaks.
bool isBlank(const QString &text);

} // namespace PlayerTexts
