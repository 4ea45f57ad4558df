/*
 * Counts what deleting a folder would remove and words the question from those counts. forFolder()
 * walks the tree and fills quizzes and otherFiles; it leaves links at 0, so a caller with board
 * links sets that field before it calls question().
 */
#include "DeletePlan.h"

#include "LibraryStorage.h"
#include "MessageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DeletePlan", text);
}

} // namespace

QString DeletePlan::question() const
{
    QStringList parts;
    if (quizzes > 0)
        parts << MessageText::counted(quizzes, tr("1 quiz"), tr("%1 quizzes"));
    if (otherFiles > 0)
        parts << (quizzes > 0 ? MessageText::counted(otherFiles, tr("1 other file"), tr("%1 other files"))
                              : MessageText::counted(otherFiles, tr("1 file"), tr("%1 files")));
    if (links > 0)
        parts << MessageText::counted(links, tr("1 link"), tr("%1 links"));
    const QString quotedName = MessageText::quoted(name);
    if (parts.isEmpty())
        return tr("Delete “%1”?").arg(quotedName);
    // The last part is joined with "and", the ones before it with commas: "12 quizzes, 3 other
    // files and 2 links". A single part stands alone.
    QString contents = parts.takeLast();
    if (!parts.isEmpty())
        contents = tr("%1 and %2").arg(parts.join(QStringLiteral(", ")), contents);
    return tr("Delete “%1” and its %2?").arg(quotedName, contents);
}

DeletePlan DeletePlan::forFolder(const QString &folder, const QString &name, bool projectFile)
{
    DeletePlan plan;
    plan.path = folder;
    plan.name = name;
    // Depth first with our own stack: no recursion depth to exhaust, and symlinked folders are counted as
    // the links they are, never entered (the delete removes the link, not its target).
    QStringList pending{folder};
    // Hidden and System add dot files and broken links, which QDir would otherwise leave out of
    // the count.
    const QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    bool top = true;
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        const QFileInfoList entries = QDir(current).entryInfoList(filter, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            const bool directory = entry.isDir() && !entry.isSymLink();
            // Only the first folder taken from the stack is the top, so a "project.json" deeper
            // down still counts.
            if (top && projectFile && !directory && entry.fileName() == QLatin1String(ProjectMeta::FileName))
                continue;
            // Asked before the directory branch, so a bundle that is a folder counts as one quiz
            // and its contents are not entered.
            if (LibraryStorage::classify(entry.fileName(), directory) == LibraryStorage::EntryKind::QuizFile)
                ++plan.quizzes;
            else if (directory)
                pending.append(entry.filePath());
            else
                ++plan.otherFiles;
        }
        top = false;
    }
    return plan;
}
