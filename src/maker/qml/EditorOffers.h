#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "KindOptionModel.h"

class LanguageModel;

// What the quiz editor offers here: the question kinds, the assistant, the teacher's parts and the library
// background. Read live from the preferences and the language model, so the editor's toolbar follows them.
class EditorOffers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The quiz editor has one.")
    Q_PROPERTY(bool libraryBackgroundActive READ libraryBackgroundActive WRITE setLibraryBackgroundActive
                   NOTIFY changed)
    Q_PROPERTY(bool showsLibraryBackground READ showsLibraryBackground NOTIFY changed)
    Q_PROPERTY(bool isTeacherMode READ isTeacherMode NOTIFY changed)
    // A model answers to grade explanation and code answers.
    Q_PROPERTY(bool gradingAvailable READ gradingAvailable NOTIFY changed)
    Q_PROPERTY(bool assistantAvailable READ assistantAvailable NOTIFY changed)
    Q_PROPERTY(bool toolbarAssist READ toolbarAssist NOTIFY changed)
    // The kinds the picker offers: every kind in every A/B bucket.
    Q_PROPERTY(KindOptionModel *kindOptions READ kindOptions CONSTANT)
    Q_PROPERTY(QStringList presetQuestions READ presetQuestions CONSTANT)

public:
    explicit EditorOffers(QObject *parent = nullptr);

    // The model behind the assistant and the graded kinds; asks whether it answers.
    void setLanguageModel(LanguageModel *model);
    LanguageModel *languageModel() const;

    bool libraryBackgroundActive() const { return m_libraryBackgroundActive; }
    void setLibraryBackgroundActive(bool active);
    bool showsLibraryBackground() const;
    bool isTeacherMode() const;
    bool gradingAvailable() const;
    bool assistantAvailable() const;
    bool toolbarAssist() const;
    KindOptionModel *kindOptions() const { return m_kindOptions; }
    QStringList presetQuestions() const;

signals:
    void changed();

private:
    void settingChanged(const QString &key);

    QPointer<LanguageModel> m_model;
    bool m_libraryBackgroundActive = false;
    KindOptionModel *m_kindOptions;
};
