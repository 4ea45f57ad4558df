#pragma once

#include "QuizTagStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <optional>

class Preferences;

// How tags are drawn as chips, and the library's tag filter bar. None of this reads the tag store: the
// owner passes the tags in.
namespace TagChips {

// A chip's capsule and text. Unselected chips are the tag's colour on a faint capsule of that colour,
// selected ones white on the solid colour.
struct Look
{
    QString fill;
    double fillOpacity = 1.0;
    QString text;

    bool operator==(const Look &other) const = default;
};
Look chip(const QuizTag &tag, bool selected);
// The text of a chip inside a button that draws its own background.
QString labelColor(const QuizTag &tag, bool selected);

// The filter bar's choice: a chip is selected when its id is the selected tag's (names and colours don't
// count, so a renamed tag stays selected); "All" when nothing is selected. Tapping the selected tag
// clears the choice, tapping another selects it.
bool isSelected(const QuizTag &chip, const std::optional<QuizTag> &selected);
std::optional<QuizTag> afterTap(const QuizTag &chip, const std::optional<QuizTag> &selected);

} // namespace TagChips

// The library's tag filter bar: "All" (allSelected) and one row per tag, in the order the owner passes
// them. It holds the selection for its owner, which applies the filter; the selection keeps the record
// it was chosen with until the next tap.
class TagFilterBarModel : public QAbstractListModel
{
    Q_OBJECT
    // The selected tag's id (upper-case text), "" for "All".
    Q_PROPERTY(QString selectedTagId READ selectedTagId WRITE setSelectedTagId NOTIFY selectedChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectedChanged)
    // No tags: the bar is absent and takes no space.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY tagsChanged)
    // Hidden in place: no height, nothing drawn, no taps.
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorIndexRole, ColorRole, SelectedRole, FillOpacityRole, TextColorRole };

    explicit TagFilterBarModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QuizTag> &tags() const { return m_tags; }
    void setTags(const QList<QuizTag> &tags);
    const std::optional<QuizTag> &selected() const { return m_selected; }
    void setSelected(const std::optional<QuizTag> &tag);

    QString selectedTagId() const;
    // An id among the tags selects that record; another valid id is kept as a record of that id alone.
    void setSelectedTagId(const QString &id);
    bool allSelected() const { return !m_selected.has_value(); }
    bool isEmpty() const { return m_tags.isEmpty(); }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    Q_INVOKABLE void tapAll();
    Q_INVOKABLE void tapTag(int row);

signals:
    void selectedChanged();
    void tagsChanged();
    void collapsedChanged();

private:
    void selectedRowsChanged();
    QList<QuizTag> m_tags;
    std::optional<QuizTag> m_selected;
    bool m_collapsed = false;
};

