#pragma once

#include "CodePreviewEngine.h"

#include <QObject>

// The code preview's Qt WebEngine side, loaded by CodePreviewWeb on the first preview.
class CodePreviewWebEngine : public QObject, public CodePreviewEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CodePreviewEngine_iid)
    Q_INTERFACES(CodePreviewEngine)

public:
    QObject *createProfile(const CodePreviewPageSource &pages, const char *scheme, QObject *parent) override;
};
