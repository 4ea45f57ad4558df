#pragma once

#include "ClassicMaker.h"

#include <QDir>
#include <QString>

// A quiz written by the classic maker itself, as a teacher fills in its form: one true/false, one algebra
// and one math question (the kinds only the classic maker writes). Tests linking this link lumoret_maker.
namespace ClassicQuizFixture {

// Read as the library reads it, in key order: "Divide 12 / 4" (typed, answer "3"), "The sky is blue"
// (choice: "True" right, "False" wrong), "Solve for x 2x = 10" (typed, answer "5").
inline QString write(const QString &folder, const QString &title)
{
    ClassicMaker maker(nullptr, folder);
    maker.setTitle(title);
    const auto add = [&maker](const char *type, const char *term, const char *prompt, const char *answers,
                              const char *result) {
        maker.setQuestionType(QLatin1String(type));
        maker.setTerms(QLatin1String(term));
        maker.setPrompts(QLatin1String(prompt));
        maker.setAnswers(QLatin1String(answers));
        maker.setResult(QLatin1String(result));
        maker.addQuestion();
    };
    add("truefalse", "Sky", "The sky is blue", "True", "");
    add("algebra", "Solve", "Solve for x", "2x = 10", "5");
    add("math", "Divide", "Divide", "12 / 4", "3");
    if (!maker.saveQuiz())
        return QString();
    return QDir(folder).filePath(maker.fileName());
}

} // namespace ClassicQuizFixture
