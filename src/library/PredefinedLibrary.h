#pragma once

#include "LibraryBrowser.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// One sample quiz of the "Lumoret+ Quizzes" sheet.
struct PredefinedQuiz
{
    QUuid id; // new for every sheet
    QString title;
    QString subtitle;
    QString bundleFileName; // the resource's name, and the copy's name at the library root
    QString symbol;
    QString color;
};

// The "Lumoret+ Quizzes" sheet: the sample quizzes shipped as resources of the program (":/samples/"),
// searchable, each added to the library root with one click. A copy never replaces a file: an entry whose
// name is already taken at the root counts as added. One object per presentation of the sheet.
class PredefinedLibraryModel : public QAbstractListModel
{
    Q_OBJECT
    // The window's library, rescanned after a copy.
    Q_PROPERTY(LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY browserChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The "Couldn't Add Quiz" alert.
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, FileNameRole, SymbolRole, ColorRole, AddedRole };

    static constexpr const char *ResourceFolder = ":/samples";

    // browser is rescanned after a copy (may be null).
    explicit PredefinedLibraryModel(LibraryBrowser *browser = nullptr, QObject *parent = nullptr);

    // The five samples in display order, with new ids.
    static QList<PredefinedQuiz> samples();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryBrowser *browser() const { return m_browser.get(); }
    void setBrowser(LibraryBrowser *browser);

    const QList<PredefinedQuiz> &predefinedQuizzes() const { return m_quizzes; }
    // The rows: every entry for a search of only spaces and tabs, else those whose title or subtitle
    // contains the search text as typed (localized, case-insensitive).
    QList<PredefinedQuiz> filteredQuizzes() const { return m_filtered; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    // A file of that name at the library root, or copied while this sheet is shown.
    bool isAdded(const PredefinedQuiz &quiz) const;
    // Copies the entry's resource to the library root (whatever folder the library shows) and rescans;
    // a name taken there counts as added and nothing is copied. A failure opens the alert.
    void addQuiz(const PredefinedQuiz &quiz);
    Q_INVOKABLE void addQuiz(int row);

    bool showError() const { return m_showError; }
    void setShowError(bool shown);
    // "Unknown error." when the alert has no message of its own.
    QString errorMessage() const;

signals:
    void browserChanged();
    void searchTextChanged();
    void errorChanged();

private:
    void fail(const QString &message);
    void refilter();
    ViewModelBinding<LibraryBrowser> m_browser;
    QList<PredefinedQuiz> m_quizzes;
    QList<PredefinedQuiz> m_filtered;
    QSet<QString> m_copiedFiles;
    QString m_searchText;
    QString m_errorMessage;
    bool m_showError = false;
};
