#pragma once

#include "ConverterModel.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// One quiz on the converter screen. Three kinds, each kept for the item's whole life: a file item (format
// present; its bytes arrive with the first run that reads the file), a library item (no format; its quiz
// arrives with the first run that reads it through the library's loader), and an unreadable file (error
// only; also a library quiz that the loader refused).
struct ConverterItem
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString sourcePath;              // file items: read by the first run, then never again
    std::optional<QByteArray> data;  // file items: the bytes as read once
    std::optional<ConverterFormat> format;
    std::optional<ConverterQuiz> quiz;
    QStringList importNotes;
    QStringList exportNotes;
    QString outputPath;              // the converted file of the last successful run, or empty
    QString outputFolder;            // its private job folder, removed with the output
    QString libraryPath;             // library items: read by the first run, then never again
    std::optional<QString> error;
    bool converting = false;

    bool isUnreadable() const { return !format && !quiz && libraryPath.isEmpty(); }
};

// The quizzes on the screen as rows for a QML list.
class ConverterItemList : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        SubtitleRole,
        ErrorRole,       // "" when none
        NotesRole,       // import notes, then export notes
        OutputPathRole,  // "" when none
        OutputNameRole,
        CanAddToLibraryRole,
        ConvertingRole,
    };

    explicit ConverterItemList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

    const QList<ConverterItem> &items() const { return m_items; }
    int indexOf(const QUuid &id) const;
    const ConverterItem *find(const QUuid &id) const;

    void append(const ConverterItem &item);
    void replace(int row, const ConverterItem &item);
    void removeAt(int row);
    void setTargetLabel(const QString &label); // every subtitle names the target

signals:
    void countChanged();

private:
    QString subtitle(const ConverterItem &item) const;

    QList<ConverterItem> m_items;
    QString m_targetLabel;
};

// The state and actions of the converter screen. Conversions run on a worker thread, one item after the
// other; each item's result is applied on the GUI thread as soon as it is done. A newer run makes the
// results of an older one void. Converted files live in private work folders, one per output, removed when
// superseded, when their item goes, and when the model goes.
class ConverterViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Index into formats (lumoret, kahoot, blooket, anki); kahoot at first.
    Q_PROPERTY(int target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY targetChanged)
    Q_PROPERTY(QString targetDescription READ targetDescription NOTIFY targetChanged)
    // Each entry: key, label, icon (symbol name), badge, description, extension.
    Q_PROPERTY(QVariantList formats READ formats CONSTANT)
    // The file dialog's filters: every file, then the extensions the readers take.
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    Q_PROPERTY(ConverterItemList *items READ items CONSTANT)
    // Every quiz the library lists at its top level, by name in plain order.
    Q_PROPERTY(QStringList libraryNames READ libraryNames NOTIFY libraryChanged)
    // The library root as a folder URL: where the file dialog starts.
    Q_PROPERTY(QUrl libraryFolder READ libraryFolder NOTIFY libraryChanged)
    // The library root the list and the saves use; the window keeps it on the folder the user chose.
    // Empty: the library root of the moment. Another root is listed at once.
    Q_PROPERTY(QString libraryRoot READ libraryRoot WRITE setLibraryRoot NOTIFY libraryChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool libraryLoading READ libraryLoading NOTIFY libraryLoadingChanged)
    Q_PROPERTY(bool showAlert READ showAlert WRITE setShowAlert NOTIFY alertChanged)
    Q_PROPERTY(QString alertText READ alertText NOTIFY alertChanged)

public:
    // Files larger than this are refused before they are read: no reader accepts more.
    static constexpr qint64 MaxInputBytes = qint64(256) << 20;

    explicit ConverterViewModel(QObject *parent = nullptr);
    ~ConverterViewModel() override;

    // A quiz of the library, read only when it is chosen: one that cannot be read is listed all the same
    // and says why once chosen.
    struct LibraryEntry
    {
        QString id; // the file's name without its extension
        QString path;
    };

    static QString formatLabel(ConverterFormat format);
    static QString formatDescription(ConverterFormat format);

    int target() const { return int(m_target); }
    void setTarget(int index);
    ConverterFormat targetFormat() const { return m_target; }
    QString targetLabel() const { return formatLabel(m_target); }
    QString targetDescription() const { return formatDescription(m_target); }
    QVariantList formats() const;
    static QStringList fileNameFilters();
    ConverterItemList *items() { return &m_items; }
    const ConverterOptions &options() const { return m_options; }
    const QList<LibraryEntry> &library() const { return m_library; }
    QStringList libraryNames() const;
    QUrl libraryFolder() const;
    QString libraryRoot() const;
    void setLibraryRoot(const QString &root);
    bool busy() const { return m_busy; }
    bool libraryLoading() const { return m_libraryLoading; }
    bool showAlert() const { return m_showAlert; }
    void setShowAlert(bool show);
    QString alertText() const { return m_alertText; }

    // Lists the library root's quizzes again (in the background).
    Q_INVOKABLE void loadLibrary();
    // Appends one item per file, in order, then converts every item.
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);
    void addPaths(const QStringList &paths);
    // Appends the library quiz at that position of libraryNames, then converts every item.
    Q_INVOKABLE void addFromLibrary(int index);
    Q_INVOKABLE void removeItem(const QString &itemId);
    void removeItems(const QList<int> &rows);
    // Converts every item that has something to convert to the current target.
    Q_INVOKABLE void convertAll();
    // Writes the item's quiz (as read, never shuffled) into the library root under a free name.
    Q_INVOKABLE void saveToLibrary(const QString &itemId);

    // The converted file of an item, for its share menu; "" before it is converted.
    Q_INVOKABLE QString outputPath(const QString &itemId) const;

signals:
    void targetChanged();
    void libraryChanged();
    void busyChanged();
    void libraryLoadingChanged();
    void alertChanged();
    // After each successful save into the library, with the written file.
    void savedToLibrary(const QString &path);
    // A run has applied its last result (or was replaced by a newer one that has).
    void conversionFinished();

private:
    struct Shared;
    struct ItemResult;
    struct Job;

    static void runJobs(std::shared_ptr<Shared> shared, QList<Job> jobs, quint64 generation, ConverterFormat target,
                        ConverterOptions options, QObject *receiver);
    void applyResult(quint64 generation, const ItemResult &result);
    void finishRun(quint64 generation);
    void setBusy(bool busy);
    void alert(const QString &text);
    void dropOutput(const QString &folder);

    ConverterItemList m_items;
    ConverterFormat m_target = ConverterFormat::kahoot;
    const ConverterOptions m_options; // no control changes them
    QList<LibraryEntry> m_library;
    QString m_libraryRoot;
    bool m_busy = false;
    bool m_libraryLoading = false;
    bool m_showAlert = false;
    QString m_alertText;
    quint64 m_libraryGeneration = 0;

    std::shared_ptr<Shared> m_shared;
    QThreadPool m_pool;        // conversions, one at a time
    QThreadPool m_libraryPool; // library listing, so the menu never waits for a long run
    QFuture<void> m_conversion; // the newest run (older ones stop between items)
    QFuture<void> m_listing;
};
