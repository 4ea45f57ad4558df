#pragma once

#include "MediaBackend.h"
#include "Result.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// The speech engines a question speaker chooses from: this machine's, through the media plugin, or a
// test's. A screen model made by QML takes the ones provided to its engine (QmlServices), else the machine's.
class SpeechEngines : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The engines' names in the order they are listed; fails, with the reason, when no engine can be had
    // at all (the media plugin is missing).
    virtual Result<QStringList> names() = 0;
    // The named engine, started or still starting; null when it is not listed. changed: it left its
    // starting state, or its speaking ended or was stopped. Called on this object's thread.
    virtual std::unique_ptr<TextSpeaker> open(const QString &name, std::function<void()> changed) = 0;

    // This machine's, loading the media plugin on first use.
    static SpeechEngines &system();
};
