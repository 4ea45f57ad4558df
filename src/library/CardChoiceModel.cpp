/*
 * Offers the palette or the symbol list as rows and keeps one of them marked for the current file.
 * choose() only writes to the store; the mark moves when Preferences reports the change to
 * onPreferenceChanged(), so edits from here and from elsewhere take the same path. A new choice or
 * a changed list needs rebuild(), while a new file needs only updateMark().
 */
#include "CardChoiceModel.h"

#include "FilePaths.h"
#include "LibraryKeys.h"

CardChoiceModel::CardChoiceModel(QObject *parent) : CardChoiceModel(Preferences::shared(), parent) {}

CardChoiceModel::CardChoiceModel(Preferences &prefs, QObject *parent)
    : QAbstractListModel(parent), m_prefs(prefs), m_cards(prefs)
{
    connect(&m_prefs, &Preferences::valueChanged, this, &CardChoiceModel::onPreferenceChanged);
    rebuild();
}

void CardChoiceModel::setChoice(Choice choice)
{
    if (m_choice == choice)
        return;
    m_choice = choice;
    rebuild();
    emit choiceChanged();
}

void CardChoiceModel::setFile(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    updateMark();
    emit fileChanged();
}

int CardChoiceModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_choice == Choice::Symbol ? m_symbols.size() : m_palette.size());
}

QVariant CardChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case ColorRole: return m_choice == Choice::Symbol ? QVariant() : QVariant(m_palette.at(row));
    case SymbolNameRole: return m_choice == Choice::Symbol ? QVariant(m_symbols.at(row).name) : QVariant();
    case CustomSymbolRole:
        return m_choice == Choice::Symbol && m_symbols.at(row).kind == CardSymbol::Kind::custom;
    case MarkedRole: return row == m_marked;
    default: return {};
    }
}

QHash<int, QByteArray> CardChoiceModel::roleNames() const
{
    return {{ColorRole, "color"}, {SymbolNameRole, "symbolName"}, {CustomSymbolRole, "customSymbol"},
            {MarkedRole, "marked"}};
}

void CardChoiceModel::choose(int row)
{
    if (m_file.isEmpty())
        return;
    // Rows are not checked here: the setters of CardAppearance ignore one outside their list.
    switch (m_choice) {
    case Choice::FirstColor: m_cards.setColorIndex(row, m_file); break;
    case Choice::SecondColor: m_cards.setSecondColorIndex(row, m_file); break;
    case Choice::Symbol: m_cards.setSymbolIndex(row, m_file); break;
    }
}

void CardChoiceModel::rebuild()
{
    beginResetModel();
    m_palette = m_cards.cardPalette();
    m_symbols = m_cards.cardSymbols();
    endResetModel();
    // Comes after the reset has ended, because it emits dataChanged() for rows of the new list.
    updateMark();
}

void CardChoiceModel::updateMark()
{
    int marked = -1;
    if (!m_file.isEmpty()) {
        switch (m_choice) {
        case Choice::FirstColor: marked = m_cards.colorIndex(m_file); break;
        case Choice::SecondColor: marked = m_cards.secondColorIndex(m_file); break;
        case Choice::Symbol: marked = m_cards.symbolIndex(m_file); break;
        }
    }
    if (marked == m_marked)
        return;
    const int before = m_marked;
    m_marked = marked;
    // Both the row losing the mark and the one gaining it are repainted. The old one may lie past
    // a list that just got shorter: 12 from the swatches is skipped once seven symbols are shown,
    // as is -1 for no mark.
    for (const int row : {before, marked})
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row), {MarkedRole});
    emit markedIndexChanged();
}

void CardChoiceModel::onPreferenceChanged(const QString &key)
{
    // The lists follow the accent colour and the symbol flag; the mark follows the file's own keys.
    if (key == QLatin1String(LibraryKeys::CustomAccentColor) || key == QLatin1String(LibraryKeys::SymbolsPlus)) {
        rebuild();
        return;
    }
    // A loose match: a key for "my-a.quiz" also ends with "a.quiz". That costs only another look
    // at the store, since updateMark() emits nothing when the mark is unchanged.
    if (!m_file.isEmpty() && key.endsWith(FilePaths::lastComponent(m_file)))
        updateMark();
}

#include "moc_CardChoiceModel.cpp"
