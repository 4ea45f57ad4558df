#pragma once

#include <QStringList>

// "classroom N" and the student processes it starts ("classroom-student NAME").
int classroomBench(const QStringList &args);
int classroomBenchStudent(const QStringList &args);
