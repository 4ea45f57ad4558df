/*
 * Holds the drafts and serves them as model rows, deriving the summary texts from a draft each
 * time they are read. An edit by name runs from setField through setData to update, which swaps in
 * a changed copy of the draft and signals the row; the correct-answer edits join that path at
 * update. Adding, removing, moving and resetting change m_drafts between the model's begin and end
 * calls, since views rely on that bracket to keep their rows in step. Attaching marks are kept by
 * draft id, not by row, so they follow a draft when the order changes.
 */
#include "DraftQuestionList.h"

#include "MediaAttachment.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace QuestionSummary {

QString title(const DraftQuestion &draft)
{
    if (draft.type == DraftQuestionType::blank) {
        if (draft.blankStart.isEmpty() && draft.blankEnd.isEmpty())
            return QCoreApplication::translate("DraftQuestionList", "New Question");
        // The spaces around the gap are fixed: "The sky is" and "today" give "The sky is ____
        // today", and an empty start leaves the title beginning with a space.
        return draft.blankStart + QStringLiteral(" ____ ") + draft.blankEnd;
    }
    return draft.prompt.isEmpty() ? QCoreApplication::translate("DraftQuestionList", "New Question") : draft.prompt;
}

QString groupCaption(const DraftQuestion &draft)
{
    return draft.group.isEmpty() ? QString() : QStringLiteral("\u00B7 ") + draft.group;
}

QString mediaSymbol(const DraftQuestion &draft)
{
    if (!draft.media)
        return QString();
    return draft.media->kind == QLatin1String("video") ? QStringLiteral("video.fill") : QStringLiteral("waveform");
}

QString mediaInfo(const DraftQuestion &draft)
{
    if (!draft.media)
        return QString();
    QString kind = draft.media->kind;
    // An empty kind has no first character to write to, so it is left as it is; "audio" becomes
    // "Audio".
    if (!kind.isEmpty())
        kind[0] = kind[0].toUpper();
    const qint64 bytes = MediaAttachment::estimatedBytes(*draft.media);
    // SI units count in thousands, so 1,200,000 bytes show as 1.2 MB, with the decimal sign of the
    // default locale.
    return kind + QStringLiteral(" \u00B7 ") + QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace QuestionSummary

// The first spelling met is the one returned. " Algebra", "Biology", "Algebra" give "Algebra",
// "Biology"; case is not folded, so "algebra" would be a third name.
QStringList existingGroups(const QList<DraftQuestion> &drafts)
{
    QStringList names;
    QSet<QString> seen; // normalised, so "é" typed two ways is one group
    for (const DraftQuestion &draft : drafts) {
        const QString name = TextOrder::trimWhitespaceAndNewlines(draft.group);
        if (name.isEmpty())
            continue;
        const QString key = name.normalized(QString::NormalizationForm_C);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        names << name;
    }
    return names;
}

namespace {

// Ties a role to its QML name and to the draft member it reads and writes. data, setData and
// roleNames all work from the one table, so a plain text field needs no case of its own in them.
struct TextField
{
    DraftQuestionList::Role role;
    const char *name;
    QString DraftQuestion::*member;
};

// The plain text fields a row edits.
const TextField textFields[] = {
    {DraftQuestionList::PromptRole, "prompt", &DraftQuestion::prompt},
    {DraftQuestionList::TypedAnswerRole, "typedAnswer", &DraftQuestion::typedAnswer},
    {DraftQuestionList::CorrectAnswerRole, "correctAnswer", &DraftQuestion::correctAnswer},
    {DraftQuestionList::WrongAnswersRole, "wrongAnswers", &DraftQuestion::wrongAnswers},
    {DraftQuestionList::ExplanationAnswerRole, "explanationAnswer", &DraftQuestion::explanationAnswer},
    {DraftQuestionList::BlankStartRole, "blankStart", &DraftQuestion::blankStart},
    {DraftQuestionList::BlankAnswerRole, "blankAnswer", &DraftQuestion::blankAnswer},
    {DraftQuestionList::BlankEndRole, "blankEnd", &DraftQuestion::blankEnd},
    {DraftQuestionList::HtmlReferenceRole, "htmlReference", &DraftQuestion::htmlReference},
    {DraftQuestionList::GroupRole, "group", &DraftQuestion::group},
};

// Null means the role is not a plain text field; data and setData then go on to their own cases.
const TextField *textField(int role)
{
    for (const TextField &f : textFields)
        if (f.role == role)
            return &f;
    return nullptr;
}

} // namespace

DraftQuestionList::DraftQuestionList(QObject *parent) : QAbstractListModel(parent)
{
    // The count follows the model's own signals, so countChanged comes after the rows have changed
    // and no method here has to emit it. A move keeps the count and is not connected.
    connect(this, &QAbstractItemModel::rowsInserted, this, &DraftQuestionList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &DraftQuestionList::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &DraftQuestionList::countChanged);
}

int DraftQuestionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QVariant DraftQuestionList::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, one of another model or one past the end before at() is
    // reached, which requires a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DraftQuestion &d = m_drafts.at(index.row());
    if (const TextField *f = textField(role))
        return d.*(f->member);
    switch (role) {
    case DraftIdRole:
        return d.id.toString(QUuid::WithoutBraces);
    case TypeRole:
        return DraftQuestionTypes::text(d.type);
    case TypeLabelRole:
        return DraftQuestionTypes::label(d.type);
    case SummaryTitleRole:
        return QuestionSummary::title(d);
    case GroupCaptionRole:
        return QuestionSummary::groupCaption(d);
    case MediaSymbolRole:
        return QuestionSummary::mediaSymbol(d);
    case HasMediaRole:
        return d.media.has_value();
    case MediaRole:
        // Without a clip this is a default QuestionMedia, so the variant holds the same type
        // either way.
        return QVariant::fromValue(d.media.value_or(QuestionMedia()));
    case MediaInfoRole:
        return QuestionSummary::mediaInfo(d);
    case CompleteRole:
        return d.isComplete();
    case AttachingRole:
        return m_attaching.contains(d.id);
    case MoreCorrectAnswersRole:
        return d.moreCorrectAnswers;
    case KindRole:
        return int(kind(d.type));
    default:
        return {};
    }
}

bool DraftQuestionList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Edits go to a copy: a value refused below leaves the stored draft untouched and sends no
    // signal.
    DraftQuestion draft = m_drafts.at(index.row());
    if (const TextField *f = textField(role)) {
        if (!value.canConvert<QString>())
            return false;
        draft.*(f->member) = value.toString();
    } else if (role == MoreCorrectAnswersRole) {
        if (!value.canConvert<QStringList>())
            return false;
        draft.moreCorrectAnswers = value.toStringList();
    } else if (role == TypeRole) {
        const auto type = DraftQuestionTypes::fromText(value.toString());
        if (!type)
            return false;
        // Only the type changes. The texts of the other kinds stay in the draft, so switching from
        // typed to blank and back brings the typed answer back.
        draft.type = *type;
    } else {
        return false;
    }
    update(index.row(), draft);
    return true;
}

Qt::ItemFlags DraftQuestionList::flags(const QModelIndex &index) const
{
    // Only a row is editable: the list itself (the invalid index) has no fields.
    if (!index.isValid())
        return QAbstractListModel::flags(index);
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

DraftQuestionList::Kind DraftQuestionList::kind(DraftQuestionType type)
{
    switch (type) {
    case DraftQuestionType::typed:
        return Kind::Typed;
    case DraftQuestionType::twoChoice:
        return Kind::Choice;
    case DraftQuestionType::explain:
        return Kind::Explain;
    case DraftQuestionType::blank:
        return Kind::Blank;
    case DraftQuestionType::html:
        return Kind::Html;
    }
    // Reached only by a value no case names. With no default in the switch, compilers can warn
    // about a kind that was left out.
    return Kind::Typed;
}

QHash<int, QByteArray> DraftQuestionList::roleNames() const
{
    QHash<int, QByteArray> names{
        {DraftIdRole, "draftId"},
        {TypeRole, "type"},
        {TypeLabelRole, "typeLabel"},
        {SummaryTitleRole, "summaryTitle"},
        {GroupCaptionRole, "groupCaption"},
        {MediaSymbolRole, "mediaSymbol"},
        {HasMediaRole, "hasMedia"},
        {MediaRole, "media"},
        {MediaInfoRole, "mediaInfo"},
        {CompleteRole, "complete"},
        {AttachingRole, "attaching"},
        {MoreCorrectAnswersRole, "moreCorrectAnswers"},
        {KindRole, "kind"},
    };
    for (const TextField &f : textFields)
        names.insert(f.role, f.name);
    return names;
}

void DraftQuestionList::setDrafts(const QList<DraftQuestion> &drafts)
{
    beginResetModel();
    m_drafts = drafts;
    endResetModel();
    emit draftsChanged();
}

int DraftQuestionList::indexOf(const QUuid &id) const
{
    // The first draft with the id wins; -1 tells the caller there is none.
    for (qsizetype i = 0; i < m_drafts.size(); ++i)
        if (m_drafts.at(i).id == id)
            return int(i);
    return -1;
}

void DraftQuestionList::append(const QList<DraftQuestion> &drafts)
{
    if (drafts.isEmpty())
        return;
    // The last row is inclusive: two drafts added to three take rows 3 to 4. An empty list would
    // put the last row before the first, which Qt does not allow, hence the early return.
    beginInsertRows(QModelIndex(), int(m_drafts.size()), int(m_drafts.size() + drafts.size() - 1));
    m_drafts += drafts;
    endInsertRows();
    emit draftsChanged();
}

void DraftQuestionList::remove(const QList<int> &rows)
{
    QList<int> sorted = rows;
    // Highest row first, so a removal does not shift the rows still to go. Duplicates must go too:
    // for {1, 3, 3} a second 3 would remove the draft that had just moved up into that place.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool changed = false;
    for (int row : sorted) {
        if (row < 0 || row >= m_drafts.size())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_drafts.removeAt(row);
        endRemoveRows();
        changed = true;
    }
    if (changed)
        emit draftsChanged();
}

bool DraftQuestionList::move(int from, int to)
{
    const int n = int(m_drafts.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // Qt's destination is the row the item goes before, counted before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // QList::move takes the final position instead. Moving row 0 to 2 tells the views 3 and the
    // list 2.
    m_drafts.move(from, to);
    endMoveRows();
    emit draftsChanged();
    return true;
}

void DraftQuestionList::update(int row, const DraftQuestion &draft)
{
    if (row < 0 || row >= m_drafts.size())
        return;
    m_drafts[row] = draft;
    const QModelIndex i = index(row);
    // Naming no roles marks them all as changed, which is needed because title, caption and
    // completeness depend on other fields. The draft is stored first, so listeners read the new
    // values.
    emit dataChanged(i, i);
    emit draftsChanged();
}

void DraftQuestionList::setAttaching(const QUuid &id, bool attaching)
{
    if (attaching == m_attaching.contains(id))
        return;
    if (attaching)
        m_attaching.insert(id);
    else
        m_attaching.remove(id);
    // The id may have no row, for instance once its draft is removed; the mark is still kept or
    // cleared, and only the row's signal is left out. draftsChanged stays silent because the draft
    // itself is the same.
    const int row = indexOf(id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {AttachingRole});
}

bool DraftQuestionList::setField(int row, const QString &field, const QVariant &value)
{
    const int role = roleNames().key(field.toUtf8(), -1);
    if (role < 0)
        return false;
    // Writing back the value a field already shows counts as success but signals nothing, which
    // keeps a two-way binding from echoing its own change.
    if (data(index(row), role) == value)
        return true;
    return setData(index(row), value, role);
}

QVariantMap DraftQuestionList::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_drafts.size())
        return map;
    // Held in a variable because roleNames builds a new hash on each call, and begin and end must
    // come from the same one.
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return map;
}

bool DraftQuestionList::addCorrectAnswer(int row)
{
    if (row < 0 || row >= m_drafts.size())
        return false;
    DraftQuestion draft = m_drafts.at(row);
    draft.moreCorrectAnswers.append(QString());
    update(row, draft);
    return true;
}

bool DraftQuestionList::setCorrectAnswerAt(int row, int index, const QString &text)
{
    // The row is tested before the index, since the index test already reads the draft at that
    // row.
    if (row < 0 || row >= m_drafts.size() || index < 0 || index >= m_drafts.at(row).moreCorrectAnswers.size())
        return false;
    if (m_drafts.at(row).moreCorrectAnswers.at(index) == text)
        return true;
    DraftQuestion draft = m_drafts.at(row);
    draft.moreCorrectAnswers[index] = text;
    update(row, draft);
    return true;
}

bool DraftQuestionList::removeCorrectAnswerAt(int row, int index)
{
    if (row < 0 || row >= m_drafts.size() || index < 0 || index >= m_drafts.at(row).moreCorrectAnswers.size())
        return false;
    DraftQuestion draft = m_drafts.at(row);
    // Later answers move up one: taking 0 from {"a", "b"} leaves "b" at 0, so an index held from
    // before may now mean another answer.
    draft.moreCorrectAnswers.removeAt(index);
    update(row, draft);
    return true;
}
