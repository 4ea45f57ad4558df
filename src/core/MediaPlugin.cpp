#include "MediaPlugin.h"

#include "PluginFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QPluginLoader>
#include <QThread>

#include <optional>

QString MediaPlugin::path()
{
    return pluginFile(QStringLiteral(LUMORET_MEDIA_PLUGIN_INSTALLED), QStringLiteral(LUMORET_MEDIA_PLUGIN_BUILT));
}

Result<MediaBackend *> MediaPlugin::load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Failure{QStringLiteral("the media plugin (lumoret-media.so) is not installed")};
    // Never unloaded: players and speakers it made may live until the process ends.
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    auto *backend = qobject_cast<MediaBackend *>(instance);
    if (!backend)
        return Failure{instance ? QCoreApplication::translate("MediaPlugin", "%1 is not the media plugin").arg(path) : loader.errorString()};
    // A first use on a worker thread must not leave the shared factory tied to that thread.
    if (auto *app = QCoreApplication::instance(); app && instance->thread() != app->thread())
        instance->moveToThread(app->thread());
    return backend;
}

Result<MediaBackend *> MediaPlugin::backend()
{
    static QMutex mutex;
    static std::optional<Result<MediaBackend *>> loaded;
    QMutexLocker lock(&mutex);
    if (!loaded)
        loaded = load(path());
    return *loaded;
}
