/*
 * Passes the listing and opening of speech engines to the media plugin's backend, which is asked
 * for again on each call.
 */
#include "SpeechEngines.h"

#include "MediaPlugin.h"

namespace {

class SystemSpeechEngines final : public SpeechEngines
{
public:
    Result<QStringList> names() override
    {
        const Result<MediaBackend *> media = MediaPlugin::backend();
        if (!media)
            return media.failure();
        return (*media)->speechEngines();
    }

    std::unique_ptr<TextSpeaker> open(const QString &name, std::function<void()> changed) override
    {
        // A missing plugin gives null, just like an unlisted name; the reason is available only
        // from names().
        const Result<MediaBackend *> media = MediaPlugin::backend();
        if (!media)
            return nullptr;
        return (*media)->createSpeaker(name, std::move(changed));
    }
};

} // namespace

SpeechEngines &SpeechEngines::system()
{
    static SystemSpeechEngines engines;
    return engines;
}

#include "moc_SpeechEngines.cpp"
