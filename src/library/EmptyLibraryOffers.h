#pragma once

#include <QObject>

// Where "Library is Empty" leads while the Archive or Recently Deleted hold anything, so archived or deleted
// quizzes never look lost. The library's state sets both after each scan of an empty library.
class EmptyLibraryOffers : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool offersArchive READ offersArchive NOTIFY changed)
    Q_PROPERTY(bool offersRecentlyDeleted READ offersRecentlyDeleted NOTIFY changed)

public:
    using QObject::QObject;

    bool offersArchive() const { return m_offersArchive; }
    bool offersRecentlyDeleted() const { return m_offersRecentlyDeleted; }
    // True when either changed.
    bool setOffers(bool archive, bool recentlyDeleted);

signals:
    void changed();

private:
    bool m_offersArchive = false;
    bool m_offersRecentlyDeleted = false;
};
