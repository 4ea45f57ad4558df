#pragma once

#include <QString>

// What a permanent delete of a folder takes with it, counted before anything is removed, and the question
// that names it: "Delete “Unit 3” and its 12 quizzes?". Library folders, projects and folders on a project
// board go for good (no Recently Deleted), so none of them goes unasked while it holds anything.
struct DeletePlan
{
    QString path;
    QString name;           // as the user knows it: the folder's or the project's name
    qint64 quizzes = 0;     // quiz files and bundles, at any depth (a bundle counts once)
    qint64 otherFiles = 0;  // every other file or link, at any depth
    qint64 links = 0;       // a project's board links

    qint64 itemCount() const { return quizzes + otherFiles + links; }
    // An empty folder goes without asking: nothing is lost.
    bool needsConfirmation() const { return itemCount() > 0; }
    QString question() const;

    // Counts what lies below folder without following symlinks. projectFile: the project's own
    // "project.json" at the top is its record, not an item.
    static DeletePlan forFolder(const QString &folder, const QString &name, bool projectFile = false);
};
