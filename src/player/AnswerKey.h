#pragma once

#include "AnswerKeyRowModel.h"
#include "QuizDocument.h"

#include <QObject>
#include <QPointer>

#include "LumoretViewModel.h"

// The teacher's answer key of one quiz: its rows and the plain-text export.
class AnswerKey : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(AnswerKeyRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString exportPath READ exportPath NOTIFY exportChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportChanged)

public:
    explicit AnswerKey(QObject *parent = nullptr);
    ~AnswerKey() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    const PlayList &questions() const { return m_questions; }
    void setQuestions(const PlayList &questions);
    // The quiz a view model has loaded, in key order, titled after its file; the grader notes follow its
    // language model.
    Q_INVOKABLE void loadFrom(LumoretViewModel *vm);

    // A row per question, following the questions.
    AnswerKeyRowModel *rows() { return &m_rows; }

    static QString exportText(const QString &title, const PlayList &questions);
    // Writes the export into a private work folder; on failure exportError says why and no path is set.
    Q_INVOKABLE bool exportAnswerKey();
    Q_INVOKABLE void clearExport();
    QString exportPath() const { return m_exportPath; }
    QString exportError() const { return m_exportError; }

signals:
    void changed();
    void exportChanged();

private:
    void setExport(const QString &path, const QString &error);
    QList<AnswerKeyRow> questionRows() const;

    QString m_title;
    PlayList m_questions;
    AnswerKeyRowModel m_rows;
    QPointer<LanguageModel> m_model;
    QString m_workFolder;
    QString m_exportPath;
    QString m_exportError;
};
