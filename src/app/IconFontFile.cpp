#include "IconFontFile.h"

#include <QString>

#include <algorithm>

#include <fontconfig/fontconfig.h>

namespace IconFontFile {

namespace {

bool wrapped(const QString &file)
{
    return file.endsWith(QLatin1String(".woff2"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String(".woff"), Qt::CaseInsensitive);
}

bool plain(const QString &file)
{
    return file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive);
}

} // namespace

QStringList wrappedToLeaveOut(const QStringList &files)
{
    if (std::none_of(files.begin(), files.end(), plain))
        return {};
    QStringList out;
    for (const QString &file : files) {
        // A rejectfont glob has no escape: a path with a wildcard could leave out other fonts.
        if (wrapped(file) && !file.contains(u'*') && !file.contains(u'?') && !file.contains(u'['))
            out.append(file);
    }
    return out;
}

void preferPlainFile()
{
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return;
    QStringList files;
    FcPattern *family = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "Material Icons", nullptr);
    FcObjectSet *fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet *fonts = family && fileOnly ? FcFontList(config, family, fileOnly) : nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.append(QString::fromUtf8(reinterpret_cast<const char *>(file)));
        }
        FcFontSetDestroy(fonts);
    }
    if (fileOnly)
        FcObjectSetDestroy(fileOnly);
    if (family)
        FcPatternDestroy(family);

    const QStringList leftOut = wrappedToLeaveOut(files);
    if (!leftOut.isEmpty()) {
        QString rules = QStringLiteral("<fontconfig><selectfont><rejectfont>");
        for (const QString &file : leftOut)
            rules += QLatin1String("<glob>") + file.toHtmlEscaped() + QLatin1String("</glob>");
        rules += QLatin1String("</rejectfont></selectfont></fontconfig>");
        // The rules apply as the font list is built, so it is built again with them.
        if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules.toUtf8().constData()),
                                           FcFalse))
            FcConfigBuildFonts(config);
    }
    // Qt's font database takes the current configuration rather than loading its own.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

} // namespace IconFontFile
