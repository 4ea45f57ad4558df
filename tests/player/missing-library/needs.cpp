// Stands in for the web engine plugin on a machine without Qt WebEngine: a Qt plugin linking a library that
// is not there.
#include <QObject>
#include <QtPlugin>

int goneLibraryValue();

class NeedsGoneLibrary : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ulv.Lumoret.Test.NeedsGoneLibrary")

public:
    NeedsGoneLibrary() : m_value(goneLibraryValue()) {}

private:
    int m_value;
};

#include "needs.moc"
