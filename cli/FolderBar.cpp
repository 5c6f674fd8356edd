/*
 * Reads the bar of a folder that is already loaded, and reports problems on err and throws rather
 * than hand back a bar read only in part.
 */
#include "cli/FolderBar.h"

#include "book/BarFolder.h"
#include "cli/CommandLine.h"

#include <ostream>

HomeBar LoadFolderBar(BookFolder& loaded, std::ostream& err) {
    HomeBar bar;
    BarFolder bars;
    const std::vector<LoadProblem> problems = bars.Load(*loaded.data, bar);
    if (!problems.empty()) {
        err << DescribeLoadProblems(problems) << '\n'
            << "calvora-book : le bar de " << loaded.folder.string()
            << " n'a pas pu être lu entièrement ; corrigez " << kBarFile << " avant de recommencer.\n";
        throw CommandFailed{1};
    }
    return bar;
}
