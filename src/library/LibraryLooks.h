#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Preferences;

// How the library's cards and rows are drawn: the A/B flags they follow, the row design with its trailing
// controls, and the grid's adaptive columns. Read from the preferences at every use; changed() follows them.
class LibraryLooks : public QObject
{
    Q_OBJECT
    // The grid's adaptive columns: as many as fit at the minimum width, each at most the maximum.
    Q_PROPERTY(int gridColumnMinimum READ gridColumnMinimum CONSTANT)
    Q_PROPERTY(int gridColumnMaximum READ gridColumnMaximum CONSTANT)
    Q_PROPERTY(int gridSpacing READ gridSpacing CONSTANT)
    Q_PROPERTY(bool cardExpand READ cardExpand NOTIFY changed)
    Q_PROPERTY(bool cardExpandRe READ cardExpandRe NOTIFY changed)
    Q_PROPERTY(bool circleList READ circleList NOTIFY changed)
    // How a quiz row is drawn ("circle" or "tile") and its trailing controls ("customiseButton",
    // "expandChevron", "plainChevron").
    Q_PROPERTY(QString rowDesign READ rowDesign NOTIFY changed)
    Q_PROPERTY(QStringList rowTrailingControls READ rowTrailingControls NOTIFY changed)
    // How far a row's open panel is indented (in line with the name beside the tile).
    Q_PROPERTY(int panelIndent READ panelIndent NOTIFY changed)

public:
    explicit LibraryLooks(Preferences &prefs, QObject *parent = nullptr);

    static constexpr int gridColumnMinimum() { return 110; }
    static constexpr int gridColumnMaximum() { return 140; }
    static constexpr int gridSpacing() { return 12; }
    // How many adaptive columns fit in width (at least one).
    Q_INVOKABLE static int gridColumnCount(qreal width);
    bool cardExpand() const;
    bool cardExpandRe() const;
    bool circleList() const;
    QString rowDesign() const;
    QStringList rowTrailingControls() const;
    int panelIndent() const;

signals:
    void changed();

private:
    void onPreferenceChanged(const QString &key);

    Preferences &m_prefs;
};
