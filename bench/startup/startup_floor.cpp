// The floor of the start-up benchmark: the least a Qt Widgets program does to show a window
// and one day's rows from tasks.sqlite. A window with a label comes up while another thread
// reads the rows of a day it is told (the day the program shows) with one plain statement on
// the day's index; the label then shows them. It prints the same marks as the program's probe
// and quits after the frame with the rows.
//   startup_floor PATH/tasks.sqlite YYYY-MM-DD

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/startup_mark.h"

namespace {

struct Row {
    std::string id, title, notes;
    long long priority = 0;
    bool completed = false;
};

std::vector<Row> readDay(const char *path, const char *day)
{
    std::vector<Row> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *select = nullptr;
    const char *sql =
        "SELECT id, title, notes, priority, is_completed FROM tasks_table WHERE date_assigned = ? "
        "ORDER BY priority, rowid";
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(select, 1, day, -1, SQLITE_STATIC) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto text = [select](int column) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(select, column));
                return value ? std::string(value) : std::string();
            };
            rows.push_back({text(0), text(1), text(2), sqlite3_column_int64(select, 3),
                            sqlite3_column_int(select, 4) != 0});
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

class RowsLabel final : public QLabel {
public:
    using QLabel::QLabel;
    bool hasRows = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        static bool windowMarked = false;
        if (!windowMarked) {
            windowMarked = true;
            quorvel::startupMark("window");
        }
        if (hasRows) {
            hasRows = false;
            quorvel::startupMark("rows");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quorvel::startupMark("app");
    if (argc != 3)
        return 2;
    const QByteArray path = argv[1];
    const QByteArray day = argv[2];

    QMainWindow window;
    auto *label = new RowsLabel(QStringLiteral("Loading…"));
    window.setCentralWidget(label);
    window.resize(1180, 760);

    QThread *reader = QThread::create([path, day, label] {
        std::vector<Row> rows = readDay(path.constData(), day.constData());
        QMetaObject::invokeMethod(label, [label, rows = std::move(rows)] {
            QString text;
            for (const Row &row : rows)
                text += QString::fromStdString(row.title) +
                        (row.completed ? QStringLiteral(" ✓\n") : QStringLiteral("\n"));
            label->setText(text);
            label->hasRows = true;
            label->update();
        });
    });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
    window.show();
    return QApplication::exec();
}
