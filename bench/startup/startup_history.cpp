// Prints the path of the generated history of about argv[1] task rows, then its last day.
#include "history_generator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_history ROWS\n");
        return 2;
    }
    quorvel::bench::HistoryShape shape;
    shape.taskRows = QByteArray(argv[1]).toLongLong();
    const quorvel::bench::HistoryFile history = quorvel::bench::cachedHistory(shape);
    std::printf("%s\n%s\n", qPrintable(history.path), qPrintable(history.lastDay));
    return 0;
}
