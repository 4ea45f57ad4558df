#pragma once

#include "MediaBackend.h"
#include "Result.h"

#include <QString>

// Finds and loads the media plugin (lumoret-media.so) the first time sound, video or speech is needed.
class MediaPlugin
{
public:
    // The loaded plugin, loaded by the first call from any thread; the failure says why it can't be.
    static Result<MediaBackend *> backend();
    // The plugin at path, for a caller that names its own file.
    static Result<MediaBackend *> load(const QString &path);
    // Installed next to the application's libraries, else where this build put it; empty when neither.
    static QString path();
};
