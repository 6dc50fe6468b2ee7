/*
 * Supplies the English wording used by search: one filter-menu label for each scope, and the count
 * line of the results.
 */
#include "workspace/search_scope.h"

namespace quorvel {

QString searchScopeLabel(SearchScope scope)
{
    switch (scope) {
    case SearchScope::everything:
        return QStringLiteral("Everything");
    case SearchScope::tasks:
        return QStringLiteral("Tasks only");
    case SearchScope::blockers:
        return QStringLiteral("Blockers only");
    case SearchScope::completed:
        return QStringLiteral("Completed");
    case SearchScope::open:
        return QStringLiteral("Open");
    case SearchScope::notes:
        return QStringLiteral("Notes and links");
    }
    // Reached only by a value outside the six enumerators, which gets an empty label.
    return {};
}

QString searchResultCountText(qsizetype count, const QString &trimmedQuery)
{
    // Concatenated, not arg(): the query may itself contain "%1".
    return QString::number(count) + QStringLiteral(" results for \u201C") + trimmedQuery +
           QStringLiteral("\u201D");
}

} // namespace quorvel
