#include "QuizFileLoader.h"

#include "SafeFileName.h"

#include <QFileInfo>

// Apart from the loader: the maker and the player find pictures without pulling in the package readers
// (and the libraries those load).
std::optional<QString> QuizFileLoader::questionImagePath(const QString &bundleFolder, const Question &question)
{
    if (bundleFolder.isEmpty() || !question.bun || question.bun->isEmpty())
        return std::nullopt;
    const QString &name = question.bun->first();
    if (name == QLatin1String("none"))
        return std::nullopt;
    const auto component = SafeFileName::component(name);
    if (!component || *component != name)
        return std::nullopt;
    const auto path = SafeFileName::resolveInside(bundleFolder, name);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}
