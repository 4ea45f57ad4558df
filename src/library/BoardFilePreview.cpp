/*
 * Replaces all fields of the previewed file before the one shared changed() signal goes out, so a
 * binding never reads a mix of two files; clearing an empty preview emits nothing.
 */
#include "BoardFilePreview.h"

#include <QFileInfo>

QString BoardFilePreview::title() const
{
    return QFileInfo(m_path).fileName();
}

void BoardFilePreview::show(const QString &path, Kind kind, const QString &symbol, const QString &text,
                            bool truncated)
{
    m_path = path;
    m_kind = kind;
    m_symbol = symbol;
    m_text = text;
    m_truncated = truncated;
    emit changed();
}

void BoardFilePreview::clear()
{
    if (m_path.isEmpty())
        return;
    m_path.clear();
    m_kind = Kind::none;
    m_symbol.clear();
    m_text.clear();
    m_truncated = false;
    emit changed();
}
