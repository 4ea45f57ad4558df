#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Keys made unique in the order they are taken: a free base stays as it is, a taken one becomes
// "base (n)" with the lowest n from 2 up that is still free ("Q (2)" may be a text of its own). Each base
// remembers where its count stopped, so many equal bases cost one step each instead of a count from 2.
class UniqueKeys
{
public:
    // How keys are compared: as written, or in composed form, so that two spellings of one text are one key.
    enum class Compare { AsWritten, Composed };

    explicit UniqueKeys(Compare compare = Compare::AsWritten) : m_compare(compare) { }

    // The unique key for base (as written, with the suffix when one was needed), now taken.
    QString take(const QString &base);

private:
    Compare m_compare;
    QSet<QString> m_taken;          // in compared form
    QHash<QString, qint64> m_next;  // compared base -> the first n that may still be free
};
