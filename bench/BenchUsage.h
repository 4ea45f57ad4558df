/*
 * Prints the whole command list to stderr and returns exit status 2, so an operation can refuse
 * bad arguments with a single "return usage()".
 */
#pragma once

// The usage text of every benchmark program; the driver includes this alone, so it loads nothing beyond the C
// library before handing the operation over.

#include <cstdio>

namespace Bench {

// Defined inline because the header goes into several source files, which would otherwise clash at
// link time.
inline int usage()
{
    // Goes to stderr so that stdout carries results alone. The adjacent literals join into one
    // string, so each line needs its own newline, and a new operation has to be added here by
    // hand.
    std::fputs("usage: lumoret-bench unzip ARCHIVE\n"
               "       lumoret-bench shuffle COUNT\n"
               "       lumoret-bench prefs COUNT\n"
               "       lumoret-bench scan DIR\n"
               "       lumoret-bench browse DIR [--search TEXT]\n"
               "       lumoret-bench load FILE [--list]\n"
               "       lumoret-bench library DIR\n"
               "       lumoret-bench quizmemory check|read FILE\n"
               "       lumoret-bench convert IN OUT\n"
               "       lumoret-bench resave FILE DIR\n"
               "       lumoret-bench pdf FILE OUT.pdf\n"
               "       lumoret-bench librarytab DIR [TEXT]\n"
               "       lumoret-bench librarysection DIR [TEXT]\n"
               "       lumoret-bench stalls DIR [TALLIES]\n"
               "       lumoret-bench projects DIR\n"
               "       lumoret-bench webpage FILE OUT.html\n"
               "       lumoret-bench recognize FILE.wav\n"
               "       lumoret-bench stats N\n"
               "       lumoret-bench reminders COUNT\n"
               "       lumoret-bench store-loop preferences|exams|statistics|maker [QUIZ FOLDER]\n"
               "       lumoret-bench store-check preferences|exams|statistics|maker [FOLDER]\n"
               "       lumoret-bench track COUNT\n"
               "       lumoret-bench classroom STUDENTS [MIB]\n"
               "       lumoret-bench startup [DIR]\n"
               "       lumoret-bench startup-minimal\n",
               stderr);
    // Keeps wrong arguments apart from 1, which the operations return when the work itself failed.
    return 2;
}

} // namespace Bench
