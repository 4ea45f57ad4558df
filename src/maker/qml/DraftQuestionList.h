#pragma once

#include "DraftQuestion.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What a collapsed question row shows.
namespace QuestionSummary {
// The question's own text as typed (a blank: "start ____ end"), or "New Question" when there is none.
QString title(const DraftQuestion &draft);
// "· " + group as typed, or empty when the draft has no group.
QString groupCaption(const DraftQuestion &draft);
// "video.fill" for a video clip, "waveform" for any other clip, empty without one.
QString mediaSymbol(const DraftQuestion &draft);
// "Audio · 1.2 MB": the clip's kind and its estimated size; empty without a clip.
QString mediaInfo(const DraftQuestion &draft);
} // namespace QuestionSummary

// Trimmed, non-blank group names in list order, each once (canonically equivalent texts are one name).
QStringList existingGroups(const QList<DraftQuestion> &drafts);

// The editor's questions as rows. Every field of a row is bound two-way: a keystroke changes the draft
// at once, and the row's summary follows.
class DraftQuestionList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quiz editor")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DraftIdRole = Qt::UserRole + 1,
        PromptRole,
        TypeRole, // the kind word: "typed", "2choice", "explain", "blank", "html"
        TypeLabelRole,
        TypedAnswerRole,
        CorrectAnswerRole,
        WrongAnswersRole,
        ExplanationAnswerRole,
        BlankStartRole,
        BlankAnswerRole,
        BlankEndRole,
        HtmlReferenceRole,
        GroupRole,
        SummaryTitleRole,
        GroupCaptionRole,
        MediaSymbolRole,
        HasMediaRole,
        MediaRole, // {"kind", "ext", "data"}, empty without a clip
        MediaInfoRole,
        CompleteRole,
        AttachingRole, // a clip for this row is being read
        MoreCorrectAnswersRole, // the correct options past the first, each in a field of its own
        KindRole, // the row's Kind, which the editor's fields follow
    };
    Q_ENUM(Role)

    // The question kinds as QML names them (the kind words start with a digit or are lower-case).
    enum class Kind { Typed, Choice, Explain, Blank, Html };
    Q_ENUM(Kind)
    static Kind kind(DraftQuestionType type);

    explicit DraftQuestionList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_drafts.size()); }
    const QList<DraftQuestion> &drafts() const { return m_drafts; }
    void setDrafts(const QList<DraftQuestion> &drafts);
    int indexOf(const QUuid &id) const;

    void append(const QList<DraftQuestion> &drafts);
    void remove(const QList<int> &rows);
    bool move(int from, int to);
    // Replaces the draft at row as a whole (its id stays the row's identity).
    void update(int row, const DraftQuestion &draft);
    void setAttaching(const QUuid &id, bool attaching);
    bool isAttaching(const QUuid &id) const { return m_attaching.contains(id); }

    // A field by its role name ("prompt", "type", "group", ...); false for an unknown or read-only name,
    // a row out of range, or a kind word that is none of the five.
    Q_INVOKABLE bool setField(int row, const QString &field, const QVariant &value);
    Q_INVOKABLE QVariantMap get(int row) const;

    // A choice question's further correct answers, each its own field: one more (empty) at the end, the
    // text of the one at index, and taking the one at index away. False for a row or index out of range.
    Q_INVOKABLE bool addCorrectAnswer(int row);
    Q_INVOKABLE bool setCorrectAnswerAt(int row, int index, const QString &text);
    Q_INVOKABLE bool removeCorrectAnswerAt(int row, int index);

signals:
    void countChanged();
    // Any change of a draft, the list or its order.
    void draftsChanged();

private:
    QList<DraftQuestion> m_drafts;
    QSet<QUuid> m_attaching;
};
