/*
 * Reads and adds project folders through the session's connection.
 */
#include "database/store_operations.h"

#include "database/store_session.h"

namespace quorvel::operations {

QList<ProjectFolder> getProjects(StoreSession &session)
{
    // rowid breaks ties, so folders created within the same second come back in the order they
    // were inserted.
    SqliteStatement select =
        session.db().prepare("SELECT \"id\", \"name\", \"created_at\" FROM \"project_folders\" ORDER BY "
                             "\"created_at\" ASC, rowid ASC");
    QList<ProjectFolder> projects;
    while (select.step())
        projects.append({select.text(0), select.text(1), QDateTime::fromSecsSinceEpoch(select.integer(2))});
    return projects;
}

void createProject(StoreSession &session, const QString &id, const QString &name)
{
    // created_at is left to its column default; an id already taken makes run throw.
    SqliteStatement insert =
        session.db().prepare("INSERT INTO \"project_folders\" (\"id\", \"name\") VALUES (?, ?)");
    insert.bind(1, id);
    insert.bind(2, name);
    insert.run();
}

} // namespace quorvel::operations
