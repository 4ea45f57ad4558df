#pragma once

#include "SpeechEngines.h"

#include <QHash>
#include <QStringList>

#include <utility>

// An engine whose state the test sets; what it is told to say is kept.
class FakeSpeechEngine final : public TextSpeaker
{
public:
    FakeSpeechEngine(TextSpeaker::State state, QString error, std::function<void()> changed)
        : m_state(state), m_error(std::move(error)), m_changed(std::move(changed))
    {
    }
    TextSpeaker::State state() const override { return m_state; }
    QString errorText() const override { return m_error; }
    void say(const QString &text) override
    {
        said.append(text);
        if (!m_breakError.isEmpty()) {
            // As flite without a sound server: nothing is heard, the engine turns to its error state and
            // later utterances are dropped without a notice.
            if (m_state == TextSpeaker::State::Ready)
                settle(TextSpeaker::State::Failed, m_breakError);
            return;
        }
        m_speaking = true;
    }
    // Ready, but fails with error at its first say().
    void breakOnSay(const QString &error) { m_breakError = error; }
    void stop() override
    {
        if (std::exchange(m_speaking, false))
            m_changed();
    }
    bool speaking() const override { return m_speaking; }

    // Leaves the starting state, as a daemon's answer would.
    void settle(TextSpeaker::State state, const QString &error = {})
    {
        m_state = state;
        m_error = error;
        m_changed();
    }
    void finish() { stop(); }

    QStringList said;

private:
    TextSpeaker::State m_state;
    QString m_error;
    std::function<void()> m_changed;
    bool m_speaking = false;
    QString m_breakError;
};

// Speech engines for tests, listed as "name=ready", "name=starting", "name=failed:the engine's error" or
// "name=breaks:the error it turns to at its first say()".
class FakeSpeechEngines final : public SpeechEngines
{
public:
    explicit FakeSpeechEngines(QStringList listed, QString pluginFailure = {})
        : m_listed(std::move(listed)), m_pluginFailure(std::move(pluginFailure))
    {
    }

    Result<QStringList> names() override
    {
        if (!m_pluginFailure.isEmpty())
            return Failure{m_pluginFailure};
        QStringList names;
        for (const QString &entry : m_listed)
            names.append(entry.section(u'=', 0, 0));
        return names;
    }

    std::unique_ptr<TextSpeaker> open(const QString &name, std::function<void()> changed) override
    {
        using namespace Qt::StringLiterals;
        for (const QString &entry : m_listed) {
            if (entry.section(u'=', 0, 0) != name)
                continue;
            const QString setup = entry.section(u'=', 1);
            const bool breaks = setup.startsWith(u"breaks"_s);
            const TextSpeaker::State state = setup.startsWith(u"ready"_s) || breaks ? TextSpeaker::State::Ready
                                : setup.startsWith(u"starting"_s)            ? TextSpeaker::State::Starting
                                                                             : TextSpeaker::State::Failed;
            opened.append(name);
            auto engine = std::make_unique<FakeSpeechEngine>(state, breaks ? QString() : setup.section(u':', 1),
                                                             std::move(changed));
            if (breaks)
                engine->breakOnSay(setup.section(u':', 1));
            live[name] = engine.get();
            return engine;
        }
        return nullptr;
    }

    QStringList opened;
    // Every engine opened, by name; an engine that was dropped must not be touched.
    QHash<QString, FakeSpeechEngine *> live;

private:
    QStringList m_listed;
    QString m_pluginFailure;
};

