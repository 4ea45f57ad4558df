/*
 * Holds a list of choices beside an equally long list of selected flags, and serves both to a Qt
 * view by role. The flags are cached results of a caller-supplied test: they are recomputed when
 * the choices or the test are replaced and whenever refresh() runs. data() only reads the cache,
 * so a change in whatever the test looks at stays invisible until refresh() is called.
 */
#include "WebBuilderChoiceModel.h"

WebBuilderChoiceModel::WebBuilderChoiceModel(QObject *parent) : QAbstractListModel(parent) {}

void WebBuilderChoiceModel::setChoices(const QList<Choice> &choices)
{
    beginResetModel();
    m_choices = choices;
    // Both lists change inside the model reset, so a view never sees them with different lengths.
    // Without a test every flag stays false.
    m_selected = QList<bool>(choices.size(), false);
    if (m_test) {
        for (qsizetype k = 0; k < m_choices.size(); ++k)
            m_selected[k] = m_test(m_choices[k]);
    }
    endResetModel();
    // Sent on each call, even if the new list is as long as the old one.
    emit countChanged();
}

void WebBuilderChoiceModel::setSelectedTest(std::function<bool(const Choice &)> test)
{
    // The test is kept and called again later, so whatever it captures must live as long as
    // refresh() can run.
    m_test = std::move(test);
    refresh();
}

void WebBuilderChoiceModel::refresh()
{
    for (qsizetype k = 0; k < m_choices.size(); ++k) {
        // With no test set, each row counts as unselected.
        const bool selected = m_test && m_test(m_choices[k]);
        // Skipping unchanged rows keeps the view quiet: moving the mark from row 2 to row 5
        // announces just those two rows.
        if (selected == m_selected[k])
            continue;
        m_selected[k] = selected;
        const QModelIndex changed = index(int(k));
        emit dataChanged(changed, changed, {SelectedRole});
    }
}

QVariant WebBuilderChoiceModel::valueAt(int row) const
{
    // An out-of-range row, such as -1 for "nothing current", gives an invalid QVariant.
    return row >= 0 && row < m_choices.size() ? m_choices[row].value : QVariant();
}

QString WebBuilderChoiceModel::labelAt(int row) const
{
    return row >= 0 && row < m_choices.size() ? m_choices[row].label : QString();
}

int WebBuilderChoiceModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant WebBuilderChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_choices.size())
        return {};
    const Choice &choice = m_choices[index.row()];
    switch (role) {
    case LabelRole:
        return choice.label;
    case ValueRole:
        return choice.value;
    case IconRole:
        return choice.icon;
    case ColorRole:
        return choice.color;
    case Color2Role:
        return choice.color2;
    case Color3Role:
        return choice.color3;
    case SelectedRole:
        return m_selected[index.row()];
    default:
        return {};
    }
}

QHash<int, QByteArray> WebBuilderChoiceModel::roleNames() const
{
    return {{LabelRole, "label"},   {ValueRole, "value"},   {IconRole, "icon"},        {ColorRole, "choiceColor"},
            {Color2Role, "choiceColor2"}, {Color3Role, "choiceColor3"}, {SelectedRole, "selected"}};
}

#include "moc_WebBuilderChoiceModel.cpp"
