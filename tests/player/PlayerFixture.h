/*
 * Builds quiz questions as JSON, writes them as a file into a temporary library folder and opens
 * that file in a view model; it also reads the roles of a model by name. typed() and choice() go
 * through question(), which lays down the fields they share. Library ties the custom library
 * folder to its own lifetime, so it has to stay in scope while a test uses the quiz.
 */
#pragma once

#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Quiz files for the player tests, written into a temporary library folder.
namespace PlayerFixture {

inline QJsonArray list(const QStringList &values) { return QJsonArray::fromStringList(values); }

// One role of every row, asked by the name a delegate binds; an unknown name reads as invalid values.
inline QVariantList roleColumn(const QAbstractItemModel &model, const QByteArray &name)
{
    // key() searches the hash by value and gives -1 for an unknown name. The rows are still
    // walked, so the list has one entry per row either way.
    const int role = model.roleNames().key(name, -1);
    QVariantList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, 0), role);
    return values;
}

inline QStringList roleTexts(const QAbstractItemModel &model, const QByteArray &name)
{
    QStringList texts;
    for (const QVariant &value : roleColumn(model, name))
        texts << value.toString();
    return texts;
}

inline QJsonObject question(const QStringList &type, const QString &prompt,
                            const QJsonObject &fields = {}, const QString &group = QString())
{
    QJsonObject o{{QStringLiteral("type"), list(type)}, {QStringLiteral("prompts"), list({prompt})}};
    // insert() replaces a key that is already there, so fields can override type and prompts, and
    // a group that is not empty overrides one given in fields.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o.insert(it.key(), it.value());
    if (!group.isEmpty())
        o.insert(QStringLiteral("group"), group);
    return o;
}

inline QJsonObject typed(const QString &prompt, const QString &answer, const QString &group = QString())
{
    return question({QStringLiteral("typed")}, prompt, {{QStringLiteral("answers"), list({answer})}}, group);
}

inline QJsonObject choice(const QString &prompt, const QString &right, const QString &wrong,
                          const QString &group = QString())
{
    return question({QStringLiteral("2choice")}, prompt,
                    {{QStringLiteral("checkanswers"), list({right})}, {QStringLiteral("wronganswers"), list({wrong})}},
                    group);
}

// A library folder with one quiz; the view model opens it.
struct Library
{
    // Deleted after the destructor's body has run, so the library setting is reset before the
    // folder goes.
    QTemporaryDir dir;

    Library()
    {
        LibraryRoot::setCustomLibraryFolder(dir.path());
        TestSupport::clearPreferences();
    }
    // Resets to no custom folder, not to an earlier one, so use one Library at a time.
    ~Library() { LibraryRoot::setCustomLibraryFolder(std::nullopt); }

    QString write(const QString &name, const QJsonObject &questions) const
    {
        const QString path = dir.filePath(name);
        TestSupport::writeFile(path, QJsonDocument(QJsonObject{{QStringLiteral("questions"), questions}}).toJson());
        return path;
    }

    bool open(LumoretViewModel &vm, const QString &name, const QJsonObject &questions) const
    {
        return vm.openQuiz(write(name, questions));
    }
};

} // namespace PlayerFixture
