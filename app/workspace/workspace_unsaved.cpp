// Titles and notes the store refused: kept, shown, and written again once the store takes
// writes again, and once more when the workspace goes away.
#include "workspace/workspace_state.h"

#include "quorvel/toolkit/async.h"

namespace quorvel {

QCoro::Task<bool> WorkspaceState::saveTitle(QString id, QString title, bool announce)
{
    QPointer<WorkspaceState> self(this);
    m_titlesInFlight[id] = title;
    // Named rather than built inside the co_await: GCC 12 mishandles temporaries there.
    const TaskPatch rename{.title = title};
    bool saved = true;
    try {
        co_await m_database->updateTaskFields(id, rename);
    } catch (const std::exception &error) {
        saved = false;
        qCWarning(lcWorkspace).noquote() << "The title of" << id << "could not be saved:" << error.what();
        if (announce && self)
            self->reportWriteFailure(error);
    }
    if (!self)
        co_return saved;
    // A later edit may have been issued meanwhile; only the latest text settles the row.
    const auto inFlight = m_titlesInFlight.find(id);
    if (inFlight == m_titlesInFlight.end() || inFlight->second != title)
        co_return saved;
    m_titlesInFlight.erase(inFlight);
    setTitleUnsaved(id, saved ? std::nullopt : std::optional<QString>(title));
    if (saved) {
        settleRefusal();
        retryUnsavedLater();
        // Every other write reloads; a title alone would leave a failed history unretried.
        if (!m_historyLoaded && !m_loadError.isEmpty() && isShown())
            toolkit::startDetached(loadTasks(), "reload after a title");
    }
    co_return saved;
}

void WorkspaceState::retryUnsavedLater()
{
    if (isShown() && !m_retryingUnsaved && (!m_unsavedTitles.empty() || !m_unsavedNotes.empty()))
        toolkit::startDetached(retryUnsaved(), "saving refused edits");
}

QCoro::Task<> WorkspaceState::retryUnsaved()
{
    QPointer<WorkspaceState> self(this);
    m_retryingUnsaved = true;
    // Copies: the maps change while the writes are under way.
    const std::map<QString, QString> titles = m_unsavedTitles;
    for (auto it = titles.begin(); it != titles.end(); ++it) {
        if (m_titlesInFlight.count(it->first))
            continue; // a newer edit of the row is being written
        const bool saved = co_await saveTitle(it->first, it->second);
        if (!self)
            co_return;
        if (!saved)
            break; // still refused: the next write that succeeds tries again
    }

    bool notesSaved = false;
    const std::map<QString, RichNotesResult> notes = m_unsavedNotes;
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        const TaskPatch notesPatch{.notes = it->second.plainText, .richNotes = it->second.richJson};
        bool saved = true;
        try {
            co_await m_database->updateTaskFields(it->first, notesPatch);
        } catch (const std::exception &error) {
            saved = false;
            qCWarning(lcWorkspace).noquote()
                << "The notes of" << it->first << "could not be saved:" << error.what();
        }
        if (!self)
            co_return;
        if (!saved)
            break;
        notesSaved = true;
        const auto now = m_unsavedNotes.find(it->first);
        if (now != m_unsavedNotes.end() && now->second == it->second)
            setNotesUnsaved(it->first, std::nullopt);
        settleRefusal();
    }
    m_retryingUnsaved = false;
    // The rows show their notes from the store.
    if (notesSaved)
        co_await loadTasks();
}

void WorkspaceState::setTitleUnsaved(const QString &id, const std::optional<QString> &title)
{
    const bool had = m_unsavedTitles.erase(id) > 0;
    if (title)
        m_unsavedTitles.emplace(id, *title);
    if (had != title.has_value())
        Q_EMIT unsavedChanged();
}

void WorkspaceState::setNotesUnsaved(const QString &id, const std::optional<RichNotesResult> &notes)
{
    const bool had = m_unsavedNotes.erase(id) > 0;
    if (notes)
        m_unsavedNotes.emplace(id, *notes);
    if (had != notes.has_value())
        Q_EMIT unsavedChanged();
}

void WorkspaceState::writeUnsavedOnceMore()
{
    // Queued before the store closes, so they run; nobody is left to hear how they end.
    for (const auto &[id, title] : m_unsavedTitles)
        (void)m_database->updateTaskFields(id, {.title = title});
    for (const auto &[id, notes] : m_unsavedNotes)
        (void)m_database->updateTaskFields(id, {.notes = notes.plainText, .richNotes = notes.richJson});
}

} // namespace quorvel
