#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// The entries of the Library tab's list (sections included: a header row, then the section's rows) or of
// its grid (no headers). A new set of rows replaces only the run that differs from the current one, in place
// where it can, so the view keeps its place and its delegates when a file comes or goes or a search narrows. A quiz
// file's look (colours, symbol, pin, tag chips) is asked of the look source when a delegate first reads one
// of its roles and kept with the row until the row or the looks change, so the cards the view never shows
// cost nothing and a card shown costs one read.
class LibraryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { Header, Project, NewProject, Folder, File, AllQuizzes, SubjectQuiz, Archive, NewFolder,
                      PinnedFile };
    Q_ENUM(Kind)

    struct Row
    {
        Kind kind = Kind::File;
        QString path{};
        QString title{};
        QString fileName{};
        qint64 colorIndex = 0; // projects
        QString extension{};   // quiz files

        bool operator==(const Row &other) const = default;
    };

    // A quiz file's card look and its tag chips ({name, color} maps).
    struct Look
    {
        QColor firstColor{};
        QColor secondColor{};
        QString symbolName{};
        bool customSymbol = false;
        bool pinned = false;
        QVariantList tags{};
    };
    using LookSource = std::function<Look(const Row &row)>;

    // KindRole gives the Kind as an int, which QML compares with LibraryListModel.Kind.
    enum Role { KindRole = Qt::UserRole + 1, PathRole, TitleRole, FileNameRole, ColorIndexRole, FirstColorRole,
                SecondColorRole, SymbolNameRole, CustomSymbolRole, PinnedRole, ExtensionRole, TagsRole };
    Q_ENUM(Role)

    explicit LibraryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // Between the longest common start and end of the old and new lists, the old rows take the new ones'
    // values as far as both go, then the rest is removed or inserted; nothing happens when the lists are equal.
    void setRows(const QList<Row> &rows);
    // Where the quiz files' looks come from; asked for a row the first time one of its looks is read.
    void setLookSource(LookSource source);
    // The look of a quiz file's row (plain or pinned); a default look for other rows.
    const Look &look(int row) const;
    // The looks changed: each row's is asked for again, and the delegates shown read them again.
    void looksChanged();

    // The kind's word, for logs and tests.
    static QString kindText(Kind kind);

private:
    QList<Row> m_rows;
    LookSource m_lookSource;
    // Beside m_rows: each row's look once read; empty until then, and again when the row or the looks change.
    mutable QList<std::optional<Look>> m_looks;
};
