#pragma once

#include "DraftQuestionList.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One draft's further correct answers as rows, a field each in the question editor. A change of the draft
// inserts, removes or changes only the rows it touches, so the fields the editor shows stay the same items:
// each keeps its text and its focus while another is added or taken away.
class CorrectAnswerFields : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DraftQuestionList *questions READ questions WRITE setQuestions NOTIFY questionsChanged)
    Q_PROPERTY(QString draftId READ draftId WRITE setDraftId NOTIFY draftIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    explicit CorrectAnswerFields(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    DraftQuestionList *questions() const { return m_questions; }
    void setQuestions(DraftQuestionList *questions);
    QString draftId() const { return m_draftId; }
    void setDraftId(const QString &id);
    int count() const { return int(m_texts.size()); }

    // Edits of the draft, each through the question list. False when the draft or index is not there.
    Q_INVOKABLE bool add();
    Q_INVOKABLE bool setText(int index, const QString &text);
    Q_INVOKABLE bool remove(int index);

signals:
    void questionsChanged();
    void draftIdChanged();
    void countChanged();

private:
    int draftRow() const;
    QStringList draftTexts() const;
    // Brings the rows to the draft's answers: the unchanged rows at both ends stay, those between are changed
    // in place, removed or inserted.
    void sync();

    QPointer<DraftQuestionList> m_questions;
    QString m_draftId;
    QStringList m_texts;
};
