#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The quiz being saved in the background, if any, for the shell's activity banner (the maker cannot see
// the shell). Lives on the GUI thread.
class QuizSaveActivity : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        QString text;    // "Saving <title>…"
        double progress; // fraction written, 0 to 1

        bool operator==(const State &) const = default;
    };

    static QuizSaveActivity &shared();

    const std::optional<State> &state() const { return m_state; }
    void set(const std::optional<State> &state);

signals:
    void changed();

private:
    using QObject::QObject;
    std::optional<State> m_state;
};
