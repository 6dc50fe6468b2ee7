#pragma once

#include <QList>
#include <QString>

#include <array>

namespace quorvel {

enum class SearchScope { everything, tasks, blockers, completed, open, notes };

inline constexpr std::array<SearchScope, 6> allSearchScopes{SearchScope::everything, SearchScope::tasks,
                                                            SearchScope::blockers,   SearchScope::completed,
                                                            SearchScope::open,       SearchScope::notes};

// The filter menu's label of a scope.
QString searchScopeLabel(SearchScope scope);

// The count line of the result view: "3 results for “Report”".
QString searchResultCountText(qsizetype count, const QString &trimmedQuery);

} // namespace quorvel
